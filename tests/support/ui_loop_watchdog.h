// Ends a UI message loop that a test runs if the test's own quit never comes,
// so a broken test fails instead of hanging.
//
//   test_support::UiLoopWatchdog watchdog;
//   CefRunMessageLoop();
//   EXPECT_FALSE(watchdog.fired());
//
// The watchdog is a delayed UI task; once disarmed (by the destructor) it
// does nothing when it comes due in a later test.
//
// Threading: construct and destroy on the main thread.
#ifndef TESTS_SUPPORT_UI_LOOP_WATCHDOG_H_
#define TESTS_SUPPORT_UI_LOOP_WATCHDOG_H_

#include <atomic>
#include <cstdint>
#include <memory>

namespace test_support {

class UiLoopWatchdog {
 public:
  explicit UiLoopWatchdog(int64_t timeout_ms = 20000);
  UiLoopWatchdog(const UiLoopWatchdog&) = delete;
  UiLoopWatchdog& operator=(const UiLoopWatchdog&) = delete;
  ~UiLoopWatchdog();

  // True when the watchdog, not the test, ended the loop.
  bool fired() const;

 private:
  enum State { kArmed, kFired, kDisarmed };
  std::shared_ptr<std::atomic<int>> state_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_UI_LOOP_WATCHDOG_H_
