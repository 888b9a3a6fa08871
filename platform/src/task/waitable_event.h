// CefWaitableEvent over a mutex and a condition variable. Waits run on the
// steady clock, so wall-clock changes do not shorten or stretch them. On an
// automatic-reset event, IsSignaled() that finds the event signalled counts as
// a successful wait and resets it.
//
// Threading: every method may be called from any thread.
#ifndef PLATFORM_SRC_TASK_WAITABLE_EVENT_H_
#define PLATFORM_SRC_TASK_WAITABLE_EVENT_H_

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "include/cef_waitable_event.h"

class WaitableEvent : public CefWaitableEvent {
 public:
  WaitableEvent(bool automatic_reset, bool initially_signaled);
  WaitableEvent(const WaitableEvent&) = delete;
  WaitableEvent& operator=(const WaitableEvent&) = delete;

  void Reset() override;
  void Signal() override;
  bool IsSignaled() override;
  void Wait() override;
  bool TimedWait(int64_t max_ms) override;

 private:
  ~WaitableEvent() override;

  // Consumes the signal of an automatic-reset event; called under |mutex_|
  // once a waiter has seen it.
  void ConsumeLocked();

  const bool automatic_reset_;
  std::mutex mutex_;
  std::condition_variable signaled_cv_;
  bool signaled_;
  IMPLEMENT_REFCOUNTING(WaitableEvent);
};

#endif  // PLATFORM_SRC_TASK_WAITABLE_EVENT_H_
