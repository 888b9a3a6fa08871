#include "context/main_context.h"

#include <atomic>

#include "include/base/thread_checks.h"

namespace client {
namespace {

// Read from any thread, written on the main thread.
std::atomic<MainContext*> g_main_context{nullptr};

}  // namespace

// static
MainContext* MainContext::Get() {
  return g_main_context.load(std::memory_order_acquire);
}

// static
RootWindowManager* MainContext::GetRootWindowManagerIfAny() {
  REQUIRE_UI_THREAD();
  MainContext* context = Get();
  return context ? context->GetRootWindowManager() : nullptr;
}

MainContext::MainContext() {
  REQUIRE_UI_THREAD();
  g_main_context.store(this, std::memory_order_release);
}

MainContext::~MainContext() {
  REQUIRE_UI_THREAD();
  // Only this instance's own registration is cleared.
  MainContext* self = this;
  g_main_context.compare_exchange_strong(self, nullptr,
                                         std::memory_order_acq_rel);
}

}  // namespace client
