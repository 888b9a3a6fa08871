// An event that threads wait on until another thread signals it.
//
// Threading: every method may be called from any thread.
#ifndef PLATFORM_INCLUDE_CEF_WAITABLE_EVENT_H_
#define PLATFORM_INCLUDE_CEF_WAITABLE_EVENT_H_

#include <cstdint>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"

class CefWaitableEvent : public virtual CefBaseRefCounted {
 public:
  // With |automatic_reset| a successful wait resets the event, so one signal
  // releases one waiter; otherwise it stays signalled until Reset().
  static CefRefPtr<CefWaitableEvent> CreateWaitableEvent(
      bool automatic_reset,
      bool initially_signaled);

  virtual void Reset() = 0;
  virtual void Signal() = 0;
  virtual bool IsSignaled() = 0;
  // Blocks until signalled.
  virtual void Wait() = 0;
  // Blocks up to |max_ms| milliseconds; true when signalled in time.
  virtual bool TimedWait(int64_t max_ms) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_WAITABLE_EVENT_H_
