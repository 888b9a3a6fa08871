// Finds the browser of a web view, for code that starts from a web engine
// object (scheme requests, downloads, permission requests).
//
// Threading: UI thread.
#ifndef PLATFORM_SRC_BROWSER_BROWSER_REGISTRY_H_
#define PLATFORM_SRC_BROWSER_BROWSER_REGISTRY_H_

#include <webkit2/webkit2.h>

#include <vector>

#include "include/cef_browser.h"

namespace platform {

class BrowserImpl;

// Null when the view belongs to no live browser.
CefRefPtr<CefBrowser> BrowserForWebView(WebKitWebView* web_view);
CefRefPtr<BrowserImpl> BrowserImplForWebView(WebKitWebView* web_view);
CefRefPtr<CefBrowser> BrowserForIdentifier(int browser_id);

// The bookkeeping of BrowserImpl: a browser is listed from its creation
// until OnBeforeClose, and the list holds a reference meanwhile.
int NextBrowserIdentifier();
void RegisterBrowser(CefRefPtr<BrowserImpl> browser);
void UnregisterBrowser(int browser_id);
std::vector<CefRefPtr<BrowserImpl>> AllBrowsers();

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_BROWSER_REGISTRY_H_
