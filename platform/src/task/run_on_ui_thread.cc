/*
 * Checks the thread first, so a closure from the UI thread overtakes tasks already queued there.
 */
#include "src/task/run_on_ui_thread.h"

#include <utility>

#include "include/cef_task.h"

void RunOnUiThread(base::OnceClosure task) {
  if (CefCurrentlyOn(TID_UI)) {
    std::move(task).Run();
    return;
  }
  CefPostTask(TID_UI, std::move(task));
}
