#include "src/task/ui_message_loop.h"

#include <glib.h>

#include <vector>

#include "src/glib/g_unique_ptr.h"
#include "include/base/cef_bind.h"
#include "src/task/platform_thread.h"
#include "src/task/ui_task_queue.h"

namespace {

// Main-thread state: the loops of the Run() calls in progress, innermost
// last, and a quit that found none of them.
std::vector<GMainLoop*>& RunningLoops() {
  static std::vector<GMainLoop*>* const loops = new std::vector<GMainLoop*>();
  return *loops;
}
bool g_quit_pending = false;

}  // namespace

// static
void UiMessageLoop::Run() {
  if (!PlatformThread::IsMain()) {
    g_warning("CefRunMessageLoop() called off the main thread; ignored");
    return;
  }
  UiTaskQueue::Get();  // attaches the task source before the loop spins
  if (g_quit_pending) {
    g_quit_pending = false;
    return;
  }
  GUniquePtr<GMainLoop> loop(g_main_loop_new(g_main_context_default(), FALSE));
  RunningLoops().push_back(loop.get());
  g_main_loop_run(loop.get());
  RunningLoops().pop_back();
}

// static
void UiMessageLoop::Quit() {
  UiTaskQueue::Get().Post(CefCreateClosureTask(base::BindOnce(&QuitInnermost)),
                          0);
}

// static
void UiMessageLoop::DoWork() {
  if (!PlatformThread::IsMain()) {
    g_warning("CefDoMessageLoopWork() called off the main thread; ignored");
    return;
  }
  UiTaskQueue::Get();
  g_main_context_iteration(g_main_context_default(), FALSE);
}

// static
void UiMessageLoop::QuitInnermost() {
  // A loop already told to quit has not necessarily returned yet; the next
  // quit belongs to the one around it.
  std::vector<GMainLoop*>& loops = RunningLoops();
  for (auto it = loops.rbegin(); it != loops.rend(); ++it) {
    if (g_main_loop_is_running(*it)) {
      g_main_loop_quit(*it);
      return;
    }
  }
  g_quit_pending = true;
}
