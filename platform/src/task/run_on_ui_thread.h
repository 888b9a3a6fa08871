// Runs a closure on the UI thread: at once when the caller is on it, else
// as a posted task. For answers the engine must get while it still waits,
// before the current signal returns, whichever thread gives them.
//
// Threading: any thread.
#ifndef PLATFORM_SRC_TASK_RUN_ON_UI_THREAD_H_
#define PLATFORM_SRC_TASK_RUN_ON_UI_THREAD_H_

#include "include/base/cef_callback.h"

void RunOnUiThread(base::OnceClosure task);

#endif  // PLATFORM_SRC_TASK_RUN_ON_UI_THREAD_H_
