// The window system's own number for a top-level window of this layer, for
// a page that hands it to another program (screen sharing picks a window by
// it).
//
// Threading: any thread.
#ifndef PLATFORM_INCLUDE_CEF_NATIVE_WINDOW_H_
#define PLATFORM_INCLUDE_CEF_NATIVE_WINDOW_H_

#include <cstdint>

// The X11 window id of the top-level window that holds |handle|, a native
// handle this layer handed out (a browser host's or a window's
// GetWindowHandle). 0 when |handle| is none of those (it is never
// dereferenced), when the window has not been realized yet or is gone, or
// when the display is not an X11 one.
uint64_t CefGetNativeWindowId(void* handle);

#endif  // PLATFORM_INCLUDE_CEF_NATIVE_WINDOW_H_
