/*
 * Maximises a window on request, ignoring a null or already maximised one.
 */
#include "windows/zoom_window.h"

#include "include/base/thread_checks.h"

namespace tavri_util {

void ZoomWindow(CefRefPtr<CefWindow> window) {
  REQUIRE_UI_THREAD();
  if (!window || window->IsMaximized())
    return;
  window->Maximize();
}

}  // namespace tavri_util
