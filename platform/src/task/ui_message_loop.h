// CefRunMessageLoop / CefQuitMessageLoop / CefDoMessageLoopWork over the
// default GLib main context.
//
// Quit is posted as a UI task, so the tasks posted before it still run and a
// quit that comes before Run() has started waits in the queue for it. Tasks
// posted after it may still run before Run() returns, when they are due in
// the same dispatch. When
// the quit task runs while no Run() is active (CefDoMessageLoopWork or
// someone else's loop drained the queue), it is kept and ends the next Run()
// at once, so it is never lost. Several such quits count as one. Nested Run()
// calls are ended innermost first, one per quit.
//
// Threading: Run and DoWork on the main thread only (refused elsewhere); Quit
// from any thread.
#ifndef PLATFORM_SRC_TASK_UI_MESSAGE_LOOP_H_
#define PLATFORM_SRC_TASK_UI_MESSAGE_LOOP_H_

class UiMessageLoop {
 public:
  UiMessageLoop() = delete;

  static void Run();
  static void Quit();
  static void DoWork();

 private:
  // The quit task, on the main thread.
  static void QuitInnermost();
};

#endif  // PLATFORM_SRC_TASK_UI_MESSAGE_LOOP_H_
