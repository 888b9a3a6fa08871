// The pages the client makes itself and shows as data: URLs: its error
// pages, whose "清理缓存" button asks the bridge to clear the cache. A data:
// URL has no origin that could be trusted, and any page may navigate to
// one, so being a data: URL earns nothing. Instead the client remembers,
// per browser, the exact address of the page it loaded into the main
// frame itself, and the bridge serves that frame while it shows that page.
//
// Threading: UI thread.
#ifndef BRIDGE_CLIENT_PAGES_H_
#define BRIDGE_CLIENT_PAGES_H_

#include <string>

#include "include/cef_frame.h"

namespace client {

// Loads |url| into |frame|; for a main frame, |url| becomes its browser's
// client page, in place of the one before.
void LoadClientPage(CefRefPtr<CefFrame> frame, const std::string& url);

// Whether |frame| is a main frame whose committed document is the client
// page of its browser.
bool ShowsClientPage(CefRefPtr<CefFrame> frame);

}  // namespace client

#endif  // BRIDGE_CLIENT_PAGES_H_
