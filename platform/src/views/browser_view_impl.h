// CefBrowserView: a view whose widget holds a browser's WebKitWebView (made
// by the browser core with the view's container as its parent). When the
// web view goes (the browser closed), the delegate hears OnBrowserDestroyed
// and the window the view is in is asked to close.
//
// Threading: UI thread only.
#ifndef PLATFORM_SRC_VIEWS_BROWSER_VIEW_IMPL_H_
#define PLATFORM_SRC_VIEWS_BROWSER_VIEW_IMPL_H_

#include "include/base/thread_checks.h"
#include "include/views/cef_browser_view.h"
#include "src/views/view_mixin.h"

namespace platform::views {

class BrowserViewImpl : public ViewMixin<CefBrowserView> {
 public:
  explicit BrowserViewImpl(CefRefPtr<CefBrowserViewDelegate> delegate);
  BrowserViewImpl(const BrowserViewImpl&) = delete;
  BrowserViewImpl& operator=(const BrowserViewImpl&) = delete;

  // Makes the browser inside the view; false when the layer is not running.
  bool CreateBrowser(CefRefPtr<CefClient> client,
                     const CefString& url,
                     const CefBrowserSettings& settings,
                     CefRefPtr<CefDictionaryValue> extra_info,
                     void* request_context);
  // Takes |browser|, made by the caller inside browser_parent(), as the
  // view's browser (a popup's, for one).
  void AttachBrowser(CefRefPtr<CefBrowser> browser);
  GtkWidget* browser_parent() { return core()->widget(); }
  CefRefPtr<CefBrowserViewDelegate> delegate() const { return delegate_; }
  static BrowserViewImpl* ForBrowserId(int browser_id);

  // CefView:
  CefRefPtr<CefBrowserView> AsBrowserView() override {
    REQUIRE_UI_THREAD();
    return this;
  }
  void RequestFocus() override;
  // CefBrowserView:
  CefRefPtr<CefBrowser> GetBrowser() override {
    REQUIRE_UI_THREAD();
    return browser_;
  }
  CefRefPtr<CefView> GetChromeToolbar() override {
    REQUIRE_UI_THREAD();
    return nullptr;
  }
  void SetPreferAccelerators(bool prefer_accelerators) override {}
  cef_runtime_style_t GetRuntimeStyle() override {
    REQUIRE_UI_THREAD();
    return CEF_RUNTIME_STYLE_ALLOY;
  }

 private:
  ~BrowserViewImpl() override;

  void OnBrowserGone();
  static void OnWebViewDestroy(GtkWidget* web_view, gpointer self);

  CefRefPtr<CefBrowserViewDelegate> delegate_;
  CefRefPtr<CefBrowser> browser_;
  int browser_id_ = 0;
  GSignalConnection web_view_destroy_;

  IMPLEMENT_REFCOUNTING(BrowserViewImpl);
};

}  // namespace platform::views

#endif  // PLATFORM_SRC_VIEWS_BROWSER_VIEW_IMPL_H_
