// Window work of the bridge's functions: closing the browser's window and
// switching it to or from full screen.
//
// Threading: any thread; the work itself runs on the UI thread (posted
// there from elsewhere), and the reply goes from there.
#ifndef BRIDGE_WINDOW_OP_H_
#define BRIDGE_WINDOW_OP_H_

#include "include/cef_browser.h"
#include "include/wrapper/cef_message_router.h"

namespace client::browser::tavri::window_op {

// Closes the window of |browser|'s view (the window's close flow decides
// what that means), then replies 0, also when there is no window.
void WindowClose(CefRefPtr<CefBrowser> browser,
                 CefRefPtr<CefMessageRouterBrowserSide::Callback> callback);

// Puts the window of |browser|'s view into full screen or out of it, then
// replies 0, also when there is no window.
void WindowFullScreen(
    CefRefPtr<CefBrowser> browser,
    bool fullscreen,
    CefRefPtr<CefMessageRouterBrowserSide::Callback> callback);

}  // namespace client::browser::tavri::window_op

#endif  // BRIDGE_WINDOW_OP_H_
