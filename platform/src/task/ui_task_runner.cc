#include "src/task/ui_task_runner.h"

#include <utility>

#include "src/task/platform_thread.h"
#include "src/task/ui_task_queue.h"

UiTaskRunner::UiTaskRunner() = default;
UiTaskRunner::~UiTaskRunner() = default;

// static
CefRefPtr<CefTaskRunner> UiTaskRunner::Get() {
  // The holder is never destroyed, so the runner lives as long as the
  // process and every caller sees the same one.
  static const CefRefPtr<CefTaskRunner>* const instance =
      new CefRefPtr<CefTaskRunner>(new UiTaskRunner());
  return *instance;
}

bool UiTaskRunner::IsSame(CefRefPtr<CefTaskRunner> that) {
  return that.get() == this;
}

bool UiTaskRunner::BelongsToCurrentThread() {
  return PlatformThread::IsMain();
}

bool UiTaskRunner::BelongsToThread(CefThreadId thread_id) {
  return thread_id == TID_UI;
}

bool UiTaskRunner::PostTask(CefRefPtr<CefTask> task) {
  return UiTaskQueue::Get().Post(std::move(task), 0);
}

bool UiTaskRunner::PostDelayedTask(CefRefPtr<CefTask> task, int64_t delay_ms) {
  return UiTaskQueue::Get().Post(std::move(task), delay_ms);
}
