// The task runner of the UI thread (the process's main thread). There is one,
// shared by everyone who asks for TID_UI.
//
// Threading: every method may be called from any thread; tasks run on the
// main thread, from the default GLib main context.
#ifndef PLATFORM_SRC_TASK_UI_TASK_RUNNER_H_
#define PLATFORM_SRC_TASK_UI_TASK_RUNNER_H_

#include <cstdint>

#include "include/cef_task.h"

class UiTaskRunner : public CefTaskRunner {
 public:
  UiTaskRunner(const UiTaskRunner&) = delete;
  UiTaskRunner& operator=(const UiTaskRunner&) = delete;

  static CefRefPtr<CefTaskRunner> Get();

  bool IsSame(CefRefPtr<CefTaskRunner> that) override;
  bool BelongsToCurrentThread() override;
  bool BelongsToThread(CefThreadId thread_id) override;
  bool PostTask(CefRefPtr<CefTask> task) override;
  bool PostDelayedTask(CefRefPtr<CefTask> task, int64_t delay_ms) override;

 private:
  UiTaskRunner();
  ~UiTaskRunner() override;

  IMPLEMENT_REFCOUNTING(UiTaskRunner);
};

#endif  // PLATFORM_SRC_TASK_UI_TASK_RUNNER_H_
