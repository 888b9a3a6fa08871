// Zooming a window to the visible area of its display.
//
// Threading: UI thread only.
#ifndef WINDOWS_ZOOM_WINDOW_H_
#define WINDOWS_ZOOM_WINDOW_H_

#include "include/views/cef_window.h"

namespace tavri_util {

// Maximises |window| unless it is already maximised; it never un-zooms.
void ZoomWindow(CefRefPtr<CefWindow> window);

}  // namespace tavri_util

#endif  // WINDOWS_ZOOM_WINDOW_H_
