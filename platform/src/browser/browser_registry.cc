/*
 * Keeps one process-wide list of browsers and answers each lookup by walking it from the front.
 * The entries are references, so a listed browser stays alive until UnregisterBrowser takes it
 * out. No lock guards the list or the id counter, so calls must stay on one thread.
 */
#include "src/browser/browser_registry.h"

#include <algorithm>
#include <vector>

#include "src/browser/browser_impl.h"

namespace platform {
namespace {

std::vector<CefRefPtr<BrowserImpl>>& Browsers() {
  // Allocated once and never deleted, so no static destructor releases browsers at process exit.
  static auto* browsers = new std::vector<CefRefPtr<BrowserImpl>>();
  return *browsers;
}

}  // namespace

CefRefPtr<CefBrowser> BrowserForWebView(WebKitWebView* web_view) {
  return BrowserImplForWebView(web_view).get();
}

CefRefPtr<BrowserImpl> BrowserImplForWebView(WebKitWebView* web_view) {
  for (const CefRefPtr<BrowserImpl>& browser : Browsers()) {
    // A closed browser's view is null, so without the first test a null argument would match it.
    if (web_view && browser->web_view() == web_view)
      return browser;
  }
  return nullptr;
}

CefRefPtr<CefBrowser> BrowserForIdentifier(int browser_id) {
  for (const CefRefPtr<BrowserImpl>& browser : Browsers()) {
    if (browser->GetIdentifier() == browser_id)
      return browser.get();
  }
  return nullptr;
}

int NextBrowserIdentifier() {
  static int last = 0;
  return ++last;
}

void RegisterBrowser(CefRefPtr<BrowserImpl> browser) {
  Browsers().push_back(browser);
}

void UnregisterBrowser(int browser_id) {
  std::vector<CefRefPtr<BrowserImpl>>& browsers = Browsers();
  auto it = std::find_if(browsers.begin(), browsers.end(),
                         [browser_id](const CefRefPtr<BrowserImpl>& b) {
                           return b->GetIdentifier() == browser_id;
                         });
  if (it == browsers.end())
    return;
  // Erased before the reference goes, so that a destructor that looks the
  // list up again finds it consistent.
  CefRefPtr<BrowserImpl> keep = *it;
  browsers.erase(it);
}

std::vector<CefRefPtr<BrowserImpl>> AllBrowsers() {
  // Returns a copy, so a caller may close browsers while it iterates.
  return Browsers();
}

}  // namespace platform
