// The task queue of one worker thread, shared by the thread's loop, its task
// runner and its CefThread object, so that whichever goes last frees it.
//
// Threading: Post and Close may be called from any thread; WaitForTask only
// from the worker thread itself.
#ifndef PLATFORM_SRC_TASK_WORKER_TASK_QUEUE_H_
#define PLATFORM_SRC_TASK_WORKER_TASK_QUEUE_H_

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "include/cef_ref_ptr.h"
#include "include/cef_task.h"
#include "src/task/pending_task_queue.h"

class WorkerTaskQueue {
 public:
  WorkerTaskQueue();
  WorkerTaskQueue(const WorkerTaskQueue&) = delete;
  WorkerTaskQueue& operator=(const WorkerTaskQueue&) = delete;
  ~WorkerTaskQueue();

  // False once closed; the task is then released by the caller's reference.
  bool Post(CefRefPtr<CefTask> task, int64_t delay_ms);

  // Blocks until a task is due and returns it; null once the queue is closed
  // and holds nothing due any more, which ends the thread's loop.
  CefRefPtr<CefTask> WaitForTask();

  // Refuses further posts and drops the delayed tasks not yet due; those
  // already due still run. Dropped tasks are released before returning,
  // outside the lock, since their destructors may post again.
  void Close();
  bool closed();

 private:
  std::mutex mutex_;
  std::condition_variable changed_cv_;
  PendingTaskQueue pending_;
  bool closed_ = false;
};

#endif  // PLATFORM_SRC_TASK_WORKER_TASK_QUEUE_H_
