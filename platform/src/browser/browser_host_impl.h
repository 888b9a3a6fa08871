// The host side of a browser: a thin handle on BrowserImpl, made anew by
// every GetHost() so that host and browser never hold each other.
//
// Threading: UI thread.
#ifndef PLATFORM_SRC_BROWSER_BROWSER_HOST_IMPL_H_
#define PLATFORM_SRC_BROWSER_BROWSER_HOST_IMPL_H_

#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"

namespace platform {

class BrowserImpl;

// Keeps nothing but the reference to the browser, so two hosts of one browser are interchangeable.
// A host may outlive the close; calls that need the view then do nothing or return null, zero or
// false.
class BrowserHostImpl : public CefBrowserHost {
 public:
  // |browser| must not be null: the methods use it without a check.
  explicit BrowserHostImpl(CefRefPtr<BrowserImpl> browser);
  BrowserHostImpl(const BrowserHostImpl&) = delete;
  BrowserHostImpl& operator=(const BrowserHostImpl&) = delete;

  CefRefPtr<CefBrowser> GetBrowser() override;
  void CloseBrowser(bool force_close) override;
  // False means that the close is still under way and the caller should keep its window for now.
  bool TryCloseBrowser() override;
  bool IsReadyToBeClosed() override;
  CefRefPtr<CefClient> GetClient() override;
  int GetOpenerIdentifier() override;
  void SetFocus(bool focus) override;
  void* GetWindowHandle() override;
  // 0 stands for 100 % and is also the answer of a closed browser.
  double GetZoomLevel() override;
  void SetZoomLevel(double zoom_level) override;
  void RunFileDialog(cef_file_dialog_mode_t mode,
                     const CefString& title,
                     const CefString& default_file_path,
                     const std::vector<CefString>& accept_filters,
                     CefRefPtr<CefRunFileDialogCallback> callback) override;
  void StartDownload(const CefString& url) override;
  void ShowDevTools(const CefWindowInfo& windowInfo,
                    CefRefPtr<CefClient> client,
                    const CefBrowserSettings& settings,
                    const CefPoint& inspect_element_at) override;
  void CloseDevTools() override;
  bool HasDevTools() override;
  CefRefPtr<CefNavigationEntry> GetVisibleNavigationEntry() override;
  void SetOfflineMode(bool offline) override;

 private:
  ~BrowserHostImpl() override;

  // Keeps the BrowserImpl object alive, but not its view, which goes when the close finishes.
  const CefRefPtr<BrowserImpl> browser_;

  IMPLEMENT_REFCOUNTING(BrowserHostImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_BROWSER_HOST_IMPL_H_
