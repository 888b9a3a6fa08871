/*
 * Forwards posts to the queue shared with the worker thread and answers questions of identity. A
 * thread-local pointer, set by ScopedCurrent while the worker's loop runs, tells which runner the
 * calling thread belongs to.
 */
#include "src/task/worker_task_runner.h"

#include <utility>

#include "src/task/platform_threads.h"

namespace {
thread_local WorkerTaskRunner* g_current_runner = nullptr;
}  // namespace

WorkerTaskRunner::WorkerTaskRunner(std::shared_ptr<WorkerTaskQueue> queue)
    : queue_(std::move(queue)) {}

WorkerTaskRunner::~WorkerTaskRunner() = default;

// static
WorkerTaskRunner* WorkerTaskRunner::Current() {
  return g_current_runner;
}

WorkerTaskRunner::ScopedCurrent::ScopedCurrent(WorkerTaskRunner* runner) {
  g_current_runner = runner;
}

WorkerTaskRunner::ScopedCurrent::~ScopedCurrent() {
  // Clears the pointer instead of restoring an earlier one, so scopes must not be nested on one
  // thread.
  g_current_runner = nullptr;
}

bool WorkerTaskRunner::IsSame(CefRefPtr<CefTaskRunner> that) {
  return that.get() == this;
}

bool WorkerTaskRunner::BelongsToCurrentThread() {
  return g_current_runner == this;
}

bool WorkerTaskRunner::BelongsToThread(CefThreadId thread_id) {
  // Existing() keeps this query from starting a thread; an id without one gives null, which never
  // equals this runner.
  CefRefPtr<CefTaskRunner> named = PlatformThreads::Get().Existing(thread_id);
  return named.get() == this;
}

bool WorkerTaskRunner::PostTask(CefRefPtr<CefTask> task) {
  return queue_->Post(std::move(task), 0);
}

bool WorkerTaskRunner::PostDelayedTask(CefRefPtr<CefTask> task,
                                       int64_t delay_ms) {
  return queue_->Post(std::move(task), delay_ms);
}
