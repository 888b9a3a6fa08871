// Hooks for tests of the window framework: provoke input and look at what
// the toolkit did, beyond what the CEF-shaped API shows. Not for product
// code.
//
// Threading: UI thread; callbacks run there too.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_VIEWS_TESTING_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_VIEWS_TESTING_H_

#include <functional>
#include <string>
#include <vector>

#include "include/cef_types_geometry.h"
#include "include/views/cef_button.h"
#include "include/views/cef_window.h"

// Moves the pointer onto |button|, presses and releases the primary button
// in its middle and leaves again, as the window system would deliver it
// (whether the button reacts is up to it: a disabled one does not). Its
// window must be shown; false when it is not.
bool CefClickButtonForTesting(CefRefPtr<CefButton> button);

// Presses the primary button at |x|, |y| of |window| (window coordinates)
// and releases it. The window must be shown.
bool CefSendWindowMouseDownForTesting(CefRefPtr<CefWindow> window,
                                      int x,
                                      int y);

// A move or resize that a press started.
struct CefWindowDragForTesting {
  void* window = nullptr;  // the GtkWindow*
  bool move = false;
  // The GdkWindowEdge of a resize; -1 for a move.
  int edge = -1;
};

// While set, drags are handed to |observer| instead of the window manager
// (a synthetic press cannot be followed by a real pointer); null restores
// the real behaviour.
void CefObserveWindowDragsForTesting(
    std::function<void(const CefWindowDragForTesting&)> observer);

// Whether the toolkit lets the user resize |window| (its resizable hint).
bool CefIsWindowResizableForTesting(CefRefPtr<CefWindow> window);

// Whether the window system has put |window| in full screen: unlike
// CefWindow::IsFullscreen, not the state asked for while a change is on its
// way.
bool CefIsWindowFullscreenInWindowSystemForTesting(CefRefPtr<CefWindow> window);

// Paints |window| off screen and reads the pixel at |x|, |y| of its content
// as 0xAARRGGBB; false when the window is not shown or the point is outside.
bool CefGetWindowPixelForTesting(CefRefPtr<CefWindow> window,
                                 int x,
                                 int y,
                                 cef_color_t* color);

// Paints |window| off screen once and reads the pixels of |area| (window
// coordinates) row by row as 0xAARRGGBB; false when the window is not shown
// or |area| is empty or reaches outside it.
bool CefGetWindowPixelsForTesting(CefRefPtr<CefWindow> window,
                                  const CefRect& area,
                                  std::vector<cef_color_t>* pixels);

// Lets the toolkit draw text as on a machine without a font for any of
// |characters| (UTF-8): of the system's fonts only those that have none of
// them are used, under the system's font rules. An empty |characters|
// brings back every font. Every widget lays out its text anew. False when
// no font would be left or |characters| is not UTF-8.
bool CefHideFontsForTesting(const std::string& characters);

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_VIEWS_TESTING_H_
