// A view that shows a browser. The browser is created with the view and
// lives in it; when the browser closes, the window the view is in closes
// too (asking the window delegate's CanClose as any close does).
//
// Threading: UI thread only.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_BROWSER_VIEW_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_BROWSER_VIEW_H_

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_values.h"
#include "include/views/cef_browser_view_delegate.h"
#include "include/views/cef_view.h"

class CefBrowserView : public CefView {
 public:
  // |request_context| is not used on this platform (one shared context).
  // Null outside CefInitialize..CefShutdown.
  static CefRefPtr<CefBrowserView> CreateBrowserView(
      CefRefPtr<CefClient> client,
      const CefString& url,
      const CefBrowserSettings& settings,
      CefRefPtr<CefDictionaryValue> extra_info,
      void* request_context,
      CefRefPtr<CefBrowserViewDelegate> delegate);
  // The view that hosts |browser|, or null.
  static CefRefPtr<CefBrowserView> GetForBrowser(CefRefPtr<CefBrowser> browser);

  // Null once the browser has closed.
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // No Chrome toolbar on this platform: always null.
  virtual CefRefPtr<CefView> GetChromeToolbar() = 0;
  // Key events reach the page first either way on this platform.
  virtual void SetPreferAccelerators(bool prefer_accelerators) = 0;
  virtual cef_runtime_style_t GetRuntimeStyle() = 0;
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_BROWSER_VIEW_H_
