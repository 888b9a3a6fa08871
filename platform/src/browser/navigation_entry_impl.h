// A snapshot of the page a browser shows: address, title, status and the
// security of its connection, taken when it is asked for.
//
// Threading: made on the UI thread; the snapshot itself is immutable.
#ifndef PLATFORM_SRC_BROWSER_NAVIGATION_ENTRY_IMPL_H_
#define PLATFORM_SRC_BROWSER_NAVIGATION_ENTRY_IMPL_H_

#include <webkit2/webkit2.h>

#include <string>

#include "include/cef_navigation_entry.h"

namespace platform {

class NavigationEntryImpl : public CefNavigationEntry {
 public:
  // Null before the view committed a page.
  static CefRefPtr<NavigationEntryImpl> ForVisiblePage(WebKitWebView* view);

  NavigationEntryImpl(const NavigationEntryImpl&) = delete;
  NavigationEntryImpl& operator=(const NavigationEntryImpl&) = delete;

  bool IsValid() override;
  CefString GetURL() override;
  CefString GetDisplayURL() override;
  CefString GetOriginalURL() override;
  CefString GetTitle() override;
  int GetHTTPStatusCode() override;
  CefRefPtr<CefSSLStatus> GetSSLStatus() override;

 private:
  NavigationEntryImpl() = default;
  ~NavigationEntryImpl() override;

  std::string url_;
  std::string original_url_;
  std::string title_;
  int status_code_ = 0;
  CefRefPtr<CefSSLStatus> ssl_status_;

  IMPLEMENT_REFCOUNTING(NavigationEntryImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_NAVIGATION_ENTRY_IMPL_H_
