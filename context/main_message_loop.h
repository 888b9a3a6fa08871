// The client's main message loop: runs on the main (UI) thread and accepts
// tasks from any thread.
//
// Constructing an instance makes it the process-wide loop returned by Get();
// destroying it clears that again. One instance exists at a time, created and
// destroyed on the main thread around the application's run.
//
// Threading: Run() on the main thread only. Quit(), PostTask(), PostClosure()
// and RunsTasksOnCurrentThread() from any thread; posted tasks run on the UI
// thread in posting order. Get() from any thread.
#ifndef CONTEXT_MAIN_MESSAGE_LOOP_H_
#define CONTEXT_MAIN_MESSAGE_LOOP_H_

#include "include/base/cef_callback.h"
#include "include/cef_task.h"

namespace client {

class MainMessageLoop {
 public:
  MainMessageLoop(const MainMessageLoop&) = delete;
  MainMessageLoop& operator=(const MainMessageLoop&) = delete;

  // The registered loop, or null when there is none.
  static MainMessageLoop* Get();

  // Runs until Quit(); returns the exit code.
  virtual int Run() = 0;
  virtual void Quit() = 0;
  virtual void PostTask(CefRefPtr<CefTask> task) = 0;
  virtual bool RunsTasksOnCurrentThread() const = 0;

  virtual ~MainMessageLoop();

  void PostClosure(base::OnceClosure closure);

 protected:
  MainMessageLoop();
};

}  // namespace client

#endif  // CONTEXT_MAIN_MESSAGE_LOOP_H_
