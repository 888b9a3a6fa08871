/*
 * Passes tasks from posting threads to one worker through a mutex and a condition variable. Post()
 * and Close() change the state under the lock and notify after it; WaitForTask() checks the queue
 * again after every wake-up.
 */
#include "src/task/worker_task_queue.h"

#include <utility>
#include <vector>

WorkerTaskQueue::WorkerTaskQueue() = default;
WorkerTaskQueue::~WorkerTaskQueue() = default;

bool WorkerTaskQueue::Post(CefRefPtr<CefTask> task, int64_t delay_ms) {
  if (!task)
    return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_)
      return false;
    pending_.Push(std::move(task), PendingTaskQueue::Clock::now(), delay_ms);
  }
  // Needed for delayed tasks too: the worker may be sleeping towards a later due time than the new
  // task's.
  changed_cv_.notify_one();
  return true;
}

CefRefPtr<CefTask> WorkerTaskQueue::WaitForTask() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    CefRefPtr<CefTask> task = pending_.PopDue(PendingTaskQueue::Clock::now());
    if (task)
      return task;
    // After Close() only due tasks remain, so an empty queue is the end.
    if (closed_ && pending_.empty())
      return nullptr;
    auto next_due = pending_.NextDueTime();
    if (next_due)
      changed_cv_.wait_until(lock, *next_due);
    else
      changed_cv_.wait(lock);
  }
}

void WorkerTaskQueue::Close() {
  // Declared outside the locked block, so the dropped tasks are destroyed after the mutex is
  // released.
  std::vector<CefRefPtr<CefTask>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    dropped = pending_.TakeNotDue(PendingTaskQueue::Clock::now());
  }
  changed_cv_.notify_all();
}

bool WorkerTaskQueue::closed() {
  std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}
