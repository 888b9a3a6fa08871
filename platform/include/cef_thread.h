// A named thread with its own task runner.
//
// Threading: CreateThread, GetTaskRunner and IsRunning may be called from any
// thread; Stop() and StopWithin() must not be called on the thread itself.
// Destroying the last reference stops and joins the thread.
#ifndef PLATFORM_INCLUDE_CEF_THREAD_H_
#define PLATFORM_INCLUDE_CEF_THREAD_H_

#include <cstdint>
#include <string>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"
#include "include/cef_task.h"

enum cef_thread_priority_t {
  TP_BACKGROUND,
  TP_NORMAL,
  TP_DISPLAY,
  TP_REALTIME_AUDIO,
};

enum cef_message_loop_type_t {
  ML_TYPE_DEFAULT,
  ML_TYPE_UI,
  ML_TYPE_IO,
};

enum cef_com_init_mode_t {
  COM_INIT_MODE_NONE,
  COM_INIT_MODE_STA,
  COM_INIT_MODE_MTA,
};

using cef_platform_thread_id_t = unsigned long long;

class CefThread : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefThread> CreateThread(
      const CefString& display_name,
      cef_thread_priority_t priority = TP_NORMAL,
      cef_message_loop_type_t message_loop_type = ML_TYPE_DEFAULT,
      bool stoppable = true,
      cef_com_init_mode_t com_init_mode = COM_INIT_MODE_NONE);

  virtual CefRefPtr<CefTaskRunner> GetTaskRunner() = 0;
  // System-wide id of the thread (gettid).
  virtual cef_platform_thread_id_t GetPlatformThreadId() = 0;
  // Runs the tasks that are due, drops the delayed ones still waiting, joins
  // the thread. Later posts fail.
  virtual void Stop() = 0;
  // Stop() with a bound on the wait: later posts fail at once; the tasks
  // that are due run and the thread is joined if it ends within
  // |max_wait_ms|. True then; false when a task still runs, and the thread
  // is left to finish the due tasks and end on its own.
  virtual bool StopWithin(int64_t max_wait_ms) = 0;
  virtual bool IsRunning() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_THREAD_H_
