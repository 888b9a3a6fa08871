// The free functions of include/cef_task.h and CefTaskRunner's lookups.
#include "include/cef_task.h"

#include <utility>

#include "include/base/thread_checks.h"
#include "src/task/closure_task.h"
#include "src/task/platform_thread.h"
#include "src/task/platform_threads.h"
#include "src/task/ui_message_loop.h"
#include "src/task/ui_task_runner.h"
#include "src/task/worker_task_runner.h"

// static
CefRefPtr<CefTaskRunner> CefTaskRunner::GetForCurrentThread() {
  // The UI thread has a runner class of its own, so it is tested before the worker look-up.
  if (PlatformThread::IsMain())
    return UiTaskRunner::Get();
  return WorkerTaskRunner::Current();
}

// static
CefRefPtr<CefTaskRunner> CefTaskRunner::GetForThread(CefThreadId thread_id) {
  if (thread_id == TID_UI)
    return UiTaskRunner::Get();
  return PlatformThreads::Get().Runner(thread_id);
}

bool CefCurrentlyOn(CefThreadId thread_id) {
  if (thread_id == TID_UI)
    return PlatformThread::IsMain();
  WorkerTaskRunner* current = WorkerTaskRunner::Current();
  // A thread without a worker runner is on none of the worker ids, so the answer is false.
  return current && current->BelongsToThread(thread_id);
}

// The posting functions funnel into the task overload of CefPostDelayedTask: closures become tasks
// and undelayed posts get a delay of 0, so the checks for a null task and a missing runner stand
// in one place.
bool CefPostTask(CefThreadId thread_id, CefRefPtr<CefTask> task) {
  return CefPostDelayedTask(thread_id, std::move(task), 0);
}

bool CefPostDelayedTask(CefThreadId thread_id,
                        CefRefPtr<CefTask> task,
                        int64_t delay_ms) {
  if (!task)
    return false;
  CefRefPtr<CefTaskRunner> runner = CefTaskRunner::GetForThread(thread_id);
  return runner && runner->PostDelayedTask(std::move(task), delay_ms);
}

CefRefPtr<CefTask> CefCreateClosureTask(base::OnceClosure closure) {
  // Null for a null closure, so that posting it fails instead of running
  // nothing.
  if (!closure)
    return nullptr;
  return new ClosureTask(std::move(closure));
}

bool CefPostTask(CefThreadId thread_id, base::OnceClosure closure) {
  // A null closure becomes a null task, which makes the post return false.
  return CefPostTask(thread_id, CefCreateClosureTask(std::move(closure)));
}

bool CefPostDelayedTask(CefThreadId thread_id,
                        base::OnceClosure closure,
                        int64_t delay_ms) {
  // CefCreateClosureTask returns a CefRefPtr<CefTask>, which selects the task overload, so this
  // does not call itself.
  return CefPostDelayedTask(thread_id, CefCreateClosureTask(std::move(closure)),
                            delay_ms);
}

void CefRunMessageLoop() {
  UiMessageLoop::Run();
}

void CefQuitMessageLoop() {
  UiMessageLoop::Quit();
}

void CefDoMessageLoopWork() {
  UiMessageLoop::DoWork();
}

void CefShutdownThreads() {
  // For the UI thread only; the check stands before the shutdown begins.
  REQUIRE_UI_THREAD();
  PlatformThreads::Get().Shutdown();
}
