/*
 * Lets both answers go through Run, which takes the chosen closure and empties both members under
 * one lock.
 */
#include "src/scheme/scheme_continue_callback.h"

#include <utility>

namespace platform {

SchemeContinueCallback::SchemeContinueCallback(base::OnceClosure on_continue,
                                               base::OnceClosure on_cancel)
    : on_continue_(std::move(on_continue)), on_cancel_(std::move(on_cancel)) {}

void SchemeContinueCallback::Continue() {
  Run(true);
}

void SchemeContinueCallback::Cancel() {
  Run(false);
}

void SchemeContinueCallback::Run(bool proceed) {
  base::OnceClosure chosen;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    chosen = proceed ? std::move(on_continue_) : std::move(on_cancel_);
    on_continue_.Reset();
    on_cancel_.Reset();
  }
  // Runs after the lock is released, so the closure may itself call Continue or Cancel without
  // deadlock.
  if (chosen)
    std::move(chosen).Run();
}

}  // namespace platform
