// The process-wide web engine context behind the browser layer: one web
// context with its website data manager under the profile's cache folder,
// the web-process extension, and the settings of CefInitialize.
//
// Threading: UI thread only. Exists from CefInitialize to CefShutdown.
#ifndef PLATFORM_SRC_BROWSER_WEB_CONTEXT_H_
#define PLATFORM_SRC_BROWSER_WEB_CONTEXT_H_

#include <webkit2/webkit2.h>

#include <string>
#include <utility>
#include <vector>

#include "include/cef_app.h"

namespace platform {

class WebContext {
 public:
  // Null outside CefInitialize..CefShutdown.
  static WebContext* Get();

  WebKitWebContext* context() const;
  WebKitWebsiteDataManager* data_manager() const;
  WebKitCookieManager* cookie_manager() const;
  const CefSettings& settings() const;
  CefRefPtr<CefApp> app() const;
  // Schemes the application registered, with their option masks.
  const std::vector<std::pair<std::string, int>>& custom_schemes() const;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_WEB_CONTEXT_H_
