/*
 * Runs both window operations on the UI thread, where the browser's view leads to its window. A
 * call from another thread posts the same function with the same arguments and leaves the reply to
 * that second run.
 */
#include "bridge/window_op.h"

#include "bridge/browser_callback.h"
#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "include/views/cef_browser_view.h"
#include "include/views/cef_window.h"

namespace client::browser::tavri::window_op {
namespace {

// The window around |browser|'s view; UI thread.
CefRefPtr<CefWindow> WindowOf(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<CefBrowserView> view = CefBrowserView::GetForBrowser(browser);
  // Null when the browser has no view; callers must also expect null from a view that is in no
  // window.
  return view ? view->GetWindow() : nullptr;
}

}  // namespace

void WindowClose(CefRefPtr<CefBrowser> browser,
                 CefRefPtr<CefMessageRouterBrowserSide::Callback> callback) {
  if (!CefCurrentlyOn(TID_UI)) {
    // The bound references keep the browser and the callback alive until the task runs.
    CefPostTask(TID_UI, base::BindOnce(&WindowClose, browser, callback));
    return;
  }
  if (CefRefPtr<CefWindow> window = WindowOf(browser))
    window->Close();
  // The reply follows the close request and does not tell whether the window has gone.
  browser_callback::OnCallbackSuccess(callback, "");
}

void WindowFullScreen(
    CefRefPtr<CefBrowser> browser,
    bool fullscreen,
    CefRefPtr<CefMessageRouterBrowserSide::Callback> callback) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, base::BindOnce(&WindowFullScreen, browser, fullscreen,
                                       callback));
    return;
  }
  if (CefRefPtr<CefWindow> window = WindowOf(browser))
    window->SetFullscreen(fullscreen);
  browser_callback::OnCallbackSuccess(callback, "");
}

}  // namespace client::browser::tavri::window_op
