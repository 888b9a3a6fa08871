#include "app/main_message_loop_std.h"

#include <utility>

namespace client {

MainMessageLoopStd::MainMessageLoopStd() = default;
MainMessageLoopStd::~MainMessageLoopStd() = default;

int MainMessageLoopStd::Run() {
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
