// Keyboard focus events of a browser.
//
// Threading: UI thread.
//
// The engine lets a focus change be refused only when it comes through
// CefBrowserHost::SetFocus or a page load; focus the window system moves by
// itself (a click, the window manager) is reported by OnGotFocus but cannot
// be cancelled.
#ifndef PLATFORM_INCLUDE_CEF_FOCUS_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_FOCUS_HANDLER_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_ref_ptr.h"

enum cef_focus_source_t {
  // A navigation wants the focus (a page loaded into a shown browser).
  FOCUS_SOURCE_NAVIGATION = 0,
  // Anything else asked (CefBrowserHost::SetFocus).
  FOCUS_SOURCE_SYSTEM = 1,
};

class CefFocusHandler : public virtual CefBaseRefCounted {
 public:
  // Focus is leaving the browser by keyboard navigation: |next| for Tab,
  // false for Shift+Tab.
  virtual void OnTakeFocus(CefRefPtr<CefBrowser> browser, bool next) {}
  // The browser is about to get the focus; true cancels.
  virtual bool OnSetFocus(CefRefPtr<CefBrowser> browser,
                          cef_focus_source_t source) {
    return false;
  }
  virtual void OnGotFocus(CefRefPtr<CefBrowser> browser) {}
};

#endif  // PLATFORM_INCLUDE_CEF_FOCUS_HANDLER_H_
