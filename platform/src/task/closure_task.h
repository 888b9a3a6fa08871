// A task that runs a one-shot closure.
//
// Threading: built on any thread, run once on the runner it is posted to. The
// closure, and whatever it holds, is released after running or with the task.
#ifndef PLATFORM_SRC_TASK_CLOSURE_TASK_H_
#define PLATFORM_SRC_TASK_CLOSURE_TASK_H_

#include "include/base/cef_callback.h"
#include "include/cef_task.h"

class ClosureTask : public CefTask {
 public:
  explicit ClosureTask(base::OnceClosure closure);
  ClosureTask(const ClosureTask&) = delete;
  ClosureTask& operator=(const ClosureTask&) = delete;

  void Execute() override;

 private:
  ~ClosureTask() override;

  base::OnceClosure closure_;
  IMPLEMENT_REFCOUNTING(ClosureTask);
};

#endif  // PLATFORM_SRC_TASK_CLOSURE_TASK_H_
