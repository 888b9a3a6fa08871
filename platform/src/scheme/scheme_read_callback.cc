/*
 * Moves the stored closure out under the lock and runs it after the lock is released, so a
 * repeated Continue finds nothing to run.
 */
#include "src/scheme/scheme_read_callback.h"

#include <utility>

namespace platform {

SchemeReadCallback::SchemeReadCallback(base::OnceCallback<void(int)> on_read)
    : on_read_(std::move(on_read)) {}

void SchemeReadCallback::Continue(int bytes_read) {
  base::OnceCallback<void(int)> on_read;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    on_read = std::move(on_read_);
    on_read_.Reset();
  }
  if (on_read)
    std::move(on_read).Run(bytes_read);
}

}  // namespace platform
