// The task runner of one worker thread (a CefThread, or one of the layer's
// named threads). It outlives its thread when someone keeps it; posts then
// fail because the queue is closed.
//
// Threading: every method may be called from any thread.
#ifndef PLATFORM_SRC_TASK_WORKER_TASK_RUNNER_H_
#define PLATFORM_SRC_TASK_WORKER_TASK_RUNNER_H_

#include <cstdint>
#include <memory>

#include "include/cef_task.h"
#include "src/task/worker_task_queue.h"

class WorkerTaskRunner : public CefTaskRunner {
 public:
  explicit WorkerTaskRunner(std::shared_ptr<WorkerTaskQueue> queue);
  WorkerTaskRunner(const WorkerTaskRunner&) = delete;
  WorkerTaskRunner& operator=(const WorkerTaskRunner&) = delete;

  // The runner of the worker thread calling, or null on any other thread.
  static WorkerTaskRunner* Current();

  // Marks the calling thread as this runner's for the scope's lifetime; used
  // by the worker thread's loop.
  class ScopedCurrent {
   public:
    explicit ScopedCurrent(WorkerTaskRunner* runner);
    ScopedCurrent(const ScopedCurrent&) = delete;
    ScopedCurrent& operator=(const ScopedCurrent&) = delete;
    ~ScopedCurrent();
  };

  bool IsSame(CefRefPtr<CefTaskRunner> that) override;
  bool BelongsToCurrentThread() override;
  bool BelongsToThread(CefThreadId thread_id) override;
  bool PostTask(CefRefPtr<CefTask> task) override;
  bool PostDelayedTask(CefRefPtr<CefTask> task, int64_t delay_ms) override;

 private:
  ~WorkerTaskRunner() override;

  const std::shared_ptr<WorkerTaskQueue> queue_;
  IMPLEMENT_REFCOUNTING(WorkerTaskRunner);
};

#endif  // PLATFORM_SRC_TASK_WORKER_TASK_RUNNER_H_
