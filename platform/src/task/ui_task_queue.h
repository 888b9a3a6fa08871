// The UI thread's task queue: one GSource attached to the default GLib main
// context, dispatching from a mutex-guarded queue. Whoever runs that context
// (CefRunMessageLoop, CefDoMessageLoopWork, or a GTK application) runs the UI
// tasks; a post from another thread wakes the context up.
//
// One dispatch runs the tasks that are due when it starts and were posted
// before it, so tasks that keep posting tasks do not starve the context's
// other sources. The source may recurse: a task that spins a nested loop
// (a modal dialog) still has later UI tasks run inside it.
//
// Threading: Post from any thread; tasks run on the thread running the
// default main context, which is the main thread.
#ifndef PLATFORM_SRC_TASK_UI_TASK_QUEUE_H_
#define PLATFORM_SRC_TASK_UI_TASK_QUEUE_H_

#include <glib.h>

#include <cstdint>
#include <mutex>
#include <optional>

#include "src/glib/g_unique_ptr.h"
#include "include/cef_task.h"
#include "src/task/pending_task_queue.h"

class UiTaskQueue {
 public:
  UiTaskQueue(const UiTaskQueue&) = delete;
  UiTaskQueue& operator=(const UiTaskQueue&) = delete;

  // Created, and its source attached, on first use; never destroyed, since
  // tasks may be posted until the process ends.
  static UiTaskQueue& Get();

  // Always accepted (the UI queue never closes) unless |task| is null.
  bool Post(CefRefPtr<CefTask> task, int64_t delay_ms);

 private:
  struct Source;

  UiTaskQueue();
  ~UiTaskQueue();

  static GSourceFuncs source_funcs_;
  static gboolean Prepare(GSource* source, gint* timeout_ms);
  static gboolean Check(GSource* source);
  static gboolean Dispatch(GSource* source, GSourceFunc, gpointer);

  // Milliseconds until the next task is due (0 when one is due now), or -1
  // when the queue is empty.
  int TimeoutMs();
  void RunDueTasks();

  std::mutex mutex_;
  PendingTaskQueue pending_;
  GMainContext* const context_;
  GUniquePtr<GSource> source_;
};

#endif  // PLATFORM_SRC_TASK_UI_TASK_QUEUE_H_
