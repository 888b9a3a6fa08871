// Tasks and the threads that run them.
//
// TID_UI is the process's main thread, served by the default GLib main
// context; TID_IO and TID_FILE* are worker threads of the platform layer,
// started on first use and stopped by CefShutdownThreads(). Tasks posted to
// one runner run one at a time in posting order, delayed tasks once their
// delay has passed. Every function here may be called from any thread.
#ifndef PLATFORM_INCLUDE_CEF_TASK_H_
#define PLATFORM_INCLUDE_CEF_TASK_H_

#include <cstdint>

#include "include/base/cef_callback.h"
#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"

enum cef_thread_id_t {
  TID_UI,
  TID_FILE_BACKGROUND,
  TID_FILE = TID_FILE_BACKGROUND,
  TID_FILE_USER_VISIBLE,
  TID_FILE_USER_BLOCKING,
  TID_PROCESS_LAUNCHER,
  TID_IO,
  TID_RENDERER,
};
using CefThreadId = cef_thread_id_t;

class CefTask : public virtual CefBaseRefCounted {
 public:
  virtual void Execute() = 0;
};

class CefTaskRunner : public virtual CefBaseRefCounted {
 public:
  // The runner of the calling thread, or null when it has none.
  static CefRefPtr<CefTaskRunner> GetForCurrentThread();
  static CefRefPtr<CefTaskRunner> GetForThread(CefThreadId thread_id);

  virtual bool IsSame(CefRefPtr<CefTaskRunner> that) = 0;
  virtual bool BelongsToCurrentThread() = 0;
  virtual bool BelongsToThread(CefThreadId thread_id) = 0;
  // False when the runner no longer accepts tasks (its thread stopped).
  virtual bool PostTask(CefRefPtr<CefTask> task) = 0;
  virtual bool PostDelayedTask(CefRefPtr<CefTask> task, int64_t delay_ms) = 0;
};

bool CefCurrentlyOn(CefThreadId thread_id);
bool CefPostTask(CefThreadId thread_id, CefRefPtr<CefTask> task);
bool CefPostDelayedTask(CefThreadId thread_id,
                        CefRefPtr<CefTask> task,
                        int64_t delay_ms);

// Wraps a one-shot closure into a task.
CefRefPtr<CefTask> CefCreateClosureTask(base::OnceClosure closure);

// Closure forms of the posting functions.
bool CefPostTask(CefThreadId thread_id, base::OnceClosure closure);
bool CefPostDelayedTask(CefThreadId thread_id,
                        base::OnceClosure closure,
                        int64_t delay_ms);

// Runs the UI thread's message loop until CefQuitMessageLoop(). Call on the
// main thread; elsewhere it returns at once and runs nothing.
void CefRunMessageLoop();
// Makes CefRunMessageLoop() return; may be called from any thread.
void CefQuitMessageLoop();
// Runs the UI tasks and events that are ready now, without blocking. Call
// on the main thread; elsewhere it returns at once and runs nothing.
void CefDoMessageLoopWork();

// Stops and joins the platform's own worker threads (IO, FILE...). Tasks
// still queued there are dropped. Called at shutdown on the main thread.
void CefShutdownThreads();

#endif  // PLATFORM_INCLUDE_CEF_TASK_H_
