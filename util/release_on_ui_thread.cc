/*
 * Posts an empty task that carries a reference to the UI thread; a null object, or a call already
 * there, posts nothing.
 */
#include "util/release_on_ui_thread.h"

#include "include/base/cef_bind.h"
#include "include/cef_task.h"

namespace tavri_util {

void ReleaseOnUiThread(CefRefPtr<CefBaseRefCounted> object) {
  if (!object || CefCurrentlyOn(TID_UI))
    return;
  CefPostTask(TID_UI,
              base::BindOnce([](CefRefPtr<CefBaseRefCounted>) {}, object));
}

}  // namespace tavri_util
