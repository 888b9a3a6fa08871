#include "context/main_message_loop.h"

#include <atomic>
#include <utility>

#include "include/base/thread_checks.h"

namespace client {

namespace {
// Read from any thread by posters, written on the main thread.
std::atomic<MainMessageLoop*> g_main_message_loop{nullptr};
}  // namespace

MainMessageLoop::MainMessageLoop() {
  REQUIRE_UI_THREAD();
  g_main_message_loop.store(this, std::memory_order_release);
}

MainMessageLoop::~MainMessageLoop() {
  REQUIRE_UI_THREAD();
  // Only this instance's own registration is cleared.
  MainMessageLoop* self = this;
  g_main_message_loop.compare_exchange_strong(self, nullptr,
                                              std::memory_order_acq_rel);
}

// static
MainMessageLoop* MainMessageLoop::Get() {
  return g_main_message_loop.load(std::memory_order_acquire);
}

void MainMessageLoop::PostClosure(base::OnceClosure closure) {
  PostTask(CefCreateClosureTask(std::move(closure)));
}

}  // namespace client
