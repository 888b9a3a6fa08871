// CefThread over a std::thread with its own task queue.
//
// The thread's loop keeps the queue and the runner alive by itself, so the
// CefThread object may go first: when its last reference is dropped on the
// thread itself (by one of its own tasks) the thread cannot be joined there;
// the queue is then closed and the thread detached to finish on its own.
//
// Priority, message loop type and COM mode are accepted and ignored: every
// worker runs the same kind of queue at the default priority. A thread made
// with |stoppable| false ignores Stop() and is only closed and detached when
// its last reference goes. StopWithin() that runs out of time detaches the
// thread the same way.
//
// Threading: see include/cef_thread.h. Stop() and StopWithin() on the thread
// itself are refused.
#ifndef PLATFORM_SRC_TASK_WORKER_THREAD_H_
#define PLATFORM_SRC_TASK_WORKER_THREAD_H_

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "include/cef_thread.h"
#include "include/cef_waitable_event.h"
#include "src/task/worker_task_queue.h"
#include "src/task/worker_task_runner.h"

class WorkerThread : public CefThread {
 public:
  // Starts the thread and returns once it runs, so its id is known.
  WorkerThread(const std::string& name, bool stoppable);
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  CefRefPtr<CefTaskRunner> GetTaskRunner() override;
  cef_platform_thread_id_t GetPlatformThreadId() override;
  void Stop() override;
  bool StopWithin(int64_t max_wait_ms) override;
  bool IsRunning() override;

 private:
  ~WorkerThread() override;

  // The body of the thread.
  static void Loop(std::shared_ptr<WorkerTaskQueue> queue,
                   CefRefPtr<WorkerTaskRunner> runner);
  // On the calling thread: false (and a warning) when it is this thread.
  bool MayStopFromHere() const;
  void StopAndJoin();

  const bool stoppable_;
  const std::shared_ptr<WorkerTaskQueue> queue_;
  const CefRefPtr<WorkerTaskRunner> runner_;
  // Signalled by the thread as its very last step.
  const CefRefPtr<CefWaitableEvent> ended_;
  pid_t thread_id_ = 0;
  std::mutex join_mutex_;  // serialises Stop() callers around the join
  std::thread thread_;
  IMPLEMENT_REFCOUNTING(WorkerThread);
};

#endif  // PLATFORM_SRC_TASK_WORKER_THREAD_H_
