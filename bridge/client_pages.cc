#include "bridge/client_pages.h"

#include <map>

#include "include/base/thread_checks.h"
#include "include/cef_browser.h"

namespace client {
namespace {

// Browser identifier → the address of the page the client loaded there.
std::map<int, std::string>& Pages() {
  static std::map<int, std::string> pages;
  return pages;
}

// Closed browsers' entries go, so the map stays as small as the set of
// open browsers.
void ForgetClosedBrowsers() {
  std::erase_if(Pages(), [](const auto& entry) {
    return !CefBrowserHost::GetBrowserByIdentifier(entry.first);
  });
}

}  // namespace

void LoadClientPage(CefRefPtr<CefFrame> frame, const std::string& url) {
  REQUIRE_UI_THREAD();
  if (!frame)
    return;
  CefRefPtr<CefBrowser> browser = frame->GetBrowser();
  if (frame->IsMain() && browser) {
    ForgetClosedBrowsers();
    Pages()[browser->GetIdentifier()] = url;
  }
  frame->LoadURL(url);
}

bool ShowsClientPage(CefRefPtr<CefFrame> frame) {
  REQUIRE_UI_THREAD();
  if (!frame || !frame->IsMain())
    return false;
  CefRefPtr<CefBrowser> browser = frame->GetBrowser();
  if (!browser)
    return false;
  const auto page = Pages().find(browser->GetIdentifier());
  return page != Pages().end() &&
         frame->GetCommittedURL().ToString() == page->second;
}

}  // namespace client
