/*
 * Lets a delayed UI task and the destructor compete for one atomic state: whichever moves it away
 * from armed first wins, and the other's compare-exchange changes nothing.
 */
#include "tests/support/ui_loop_watchdog.h"

#include "include/base/cef_callback.h"
#include "include/cef_task.h"

namespace test_support {

UiLoopWatchdog::UiLoopWatchdog(int64_t timeout_ms)
    : state_(std::make_shared<std::atomic<int>>(kArmed)) {
  // The task holds its own reference to the state, because it can come due after the watchdog is
  // destroyed.
  CefPostDelayedTask(TID_UI, base::OnceClosure([state = state_] {
                       int expected = kArmed;
                       if (state->compare_exchange_strong(expected, kFired))
                         CefQuitMessageLoop();
                     }),
                     timeout_ms);
}

UiLoopWatchdog::~UiLoopWatchdog() {
  int expected = kArmed;
  state_->compare_exchange_strong(expected, kDisarmed);
}

bool UiLoopWatchdog::fired() const {
  return state_->load() == kFired;
}

}  // namespace test_support
