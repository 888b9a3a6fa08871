// The host side of a browser: a thin handle on BrowserImpl, made anew by
// every GetHost() so that host and browser never hold each other.
//
// Threading: UI thread.
#ifndef PLATFORM_SRC_BROWSER_BROWSER_HOST_IMPL_H_
#define PLATFORM_SRC_BROWSER_BROWSER_HOST_IMPL_H_

#include "include/cef_browser.h"
#include "include/cef_client.h"

namespace platform {

class BrowserImpl;

class BrowserHostImpl : public CefBrowserHost {
 public:
  explicit BrowserHostImpl(CefRefPtr<BrowserImpl> browser);
  BrowserHostImpl(const BrowserHostImpl&) = delete;
  BrowserHostImpl& operator=(const BrowserHostImpl&) = delete;

  CefRefPtr<CefBrowser> GetBrowser() override;
  void CloseBrowser(bool force_close) override;
  bool TryCloseBrowser() override;
  bool IsReadyToBeClosed() override;
  CefRefPtr<CefClient> GetClient() override;
  int GetOpenerIdentifier() override;
  void SetFocus(bool focus) override;
  void* GetWindowHandle() override;
  double GetZoomLevel() override;
  void SetZoomLevel(double zoom_level) override;

 private:
  ~BrowserHostImpl() override;

  const CefRefPtr<BrowserImpl> browser_;

  IMPLEMENT_REFCOUNTING(BrowserHostImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_BROWSER_HOST_IMPL_H_
