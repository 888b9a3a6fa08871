// The delegate of a browser view.
//
// Threading: callbacks run on the UI thread.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_BROWSER_VIEW_DELEGATE_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_BROWSER_VIEW_DELEGATE_H_

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/views/cef_view_delegate.h"
// The whole window, not just its delegate: the delegate's defaults hold
// window references.
#include "include/views/cef_window.h"

class CefBrowserView;

enum cef_chrome_toolbar_type_t {
  CEF_CTT_UNSPECIFIED,
  CEF_CTT_NONE,
  CEF_CTT_NORMAL,
  CEF_CTT_LOCATION,
};

enum cef_gesture_command_t {
  CEF_GESTURE_COMMAND_BACK,
  CEF_GESTURE_COMMAND_FORWARD,
};

class CefBrowserViewDelegate : public CefViewDelegate {
 public:
  // The browser of |browser_view| exists (before CreateBrowserView returns).
  virtual void OnBrowserCreated(CefRefPtr<CefBrowserView> browser_view,
                                CefRefPtr<CefBrowser> browser) {}
  // The browser has closed; the view stays, without a browser.
  virtual void OnBrowserDestroyed(CefRefPtr<CefBrowserView> browser_view,
                                  CefRefPtr<CefBrowser> browser) {}
  // The delegate for the view of a popup that |browser_view| opens; null
  // keeps the default handling.
  virtual CefRefPtr<CefBrowserViewDelegate> GetDelegateForPopupBrowserView(
      CefRefPtr<CefBrowserView> browser_view,
      const CefBrowserSettings& settings,
      CefRefPtr<CefClient> client,
      bool is_devtools) {
    return this;
  }
  // True when the delegate made a window for |popup_browser_view|.
  virtual bool OnPopupBrowserViewCreated(
      CefRefPtr<CefBrowserView> browser_view,
      CefRefPtr<CefBrowserView> popup_browser_view,
      bool is_devtools) {
    return false;
  }
  virtual cef_chrome_toolbar_type_t GetChromeToolbarType(
      CefRefPtr<CefBrowserView> browser_view) {
    return CEF_CTT_NONE;
  }
  // Only the Alloy style exists on this platform.
  virtual cef_runtime_style_t GetBrowserRuntimeStyle() {
    return CEF_RUNTIME_STYLE_ALLOY;
  }
  // Never called on this platform (no touch-pad gestures).
  virtual bool OnGestureCommand(CefRefPtr<CefBrowserView> browser_view,
                                cef_gesture_command_t gesture_command) {
    return false;
  }
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_BROWSER_VIEW_DELEGATE_H_
