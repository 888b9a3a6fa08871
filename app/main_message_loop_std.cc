/*
 * Runs the main message loop on CEF's own loop: Run blocks the UI thread until Quit ends it, and
 * tasks go to TID_UI, from whichever thread they are posted.
 */
#include "app/main_message_loop_std.h"

#include <utility>

#include "include/base/thread_checks.h"

namespace client {

MainMessageLoopStd::MainMessageLoopStd() = default;
MainMessageLoopStd::~MainMessageLoopStd() = default;

int MainMessageLoopStd::Run() {
  REQUIRE_UI_THREAD();
  CefRunMessageLoop();
  return 0;
}

void MainMessageLoopStd::Quit() {
  CefQuitMessageLoop();
}

void MainMessageLoopStd::PostTask(CefRefPtr<CefTask> task) {
  CefPostTask(TID_UI, std::move(task));
}

bool MainMessageLoopStd::RunsTasksOnCurrentThread() const {
  return CefCurrentlyOn(TID_UI);
}

}  // namespace client
