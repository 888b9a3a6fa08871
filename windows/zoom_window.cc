#include "windows/zoom_window.h"

namespace tavri_util {

void ZoomWindow(CefRefPtr<CefWindow> window) {
  if (!window || window->IsMaximized())
    return;
  window->Maximize();
}

}  // namespace tavri_util
