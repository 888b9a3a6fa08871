// Custom URL schemes and the factories that serve them.
//
// Threading: registration on the UI thread; factories' Create runs on a
// platform worker thread.
#ifndef PLATFORM_INCLUDE_CEF_SCHEME_H_
#define PLATFORM_INCLUDE_CEF_SCHEME_H_

#include <vector>

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_callback.h"
#include "include/cef_frame.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_request.h"
#include "include/cef_resource_handler.h"
#include "include/cef_string.h"

enum cef_scheme_options_t {
  CEF_SCHEME_OPTION_NONE = 0,
  CEF_SCHEME_OPTION_STANDARD = 1 << 0,
  CEF_SCHEME_OPTION_LOCAL = 1 << 1,
  CEF_SCHEME_OPTION_DISPLAY_ISOLATED = 1 << 2,
  CEF_SCHEME_OPTION_SECURE = 1 << 3,
  CEF_SCHEME_OPTION_CORS_ENABLED = 1 << 4,
  CEF_SCHEME_OPTION_CSP_BYPASSING = 1 << 5,
  CEF_SCHEME_OPTION_FETCH_ENABLED = 1 << 6,
};

// Handed to CefApp::OnRegisterCustomSchemes during CefInitialize.
class CefSchemeRegistrar {
 public:
  // |options| is a mask of cef_scheme_options_t. False for a scheme that is
  // registered already or built in.
  virtual bool AddCustomScheme(const CefString& scheme_name, int options) = 0;

 protected:
  virtual ~CefSchemeRegistrar() = default;
};

class CefSchemeHandlerFactory : public virtual CefBaseRefCounted {
 public:
  // A handler for one request, or null to fail it.
  virtual CefRefPtr<CefResourceHandler> Create(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      const CefString& scheme_name,
      CefRefPtr<CefRequest> request) = 0;
};

// Serves requests of |scheme_name| (and, when not empty, only of the host
// |domain_name|) with |factory|. Call after CefInitialize.
bool CefRegisterSchemeHandlerFactory(
    const CefString& scheme_name,
    const CefString& domain_name,
    CefRefPtr<CefSchemeHandlerFactory> factory);
bool CefClearSchemeHandlerFactories();

// Serves |scheme_name| only to frames whose document is of one of |origins|
// ("scheme://host[:port]" or an address of that origin; "http://tests" for
// the internal pages), whatever the page at the top or the request's
// Referer. Other frames' requests of every kind (documents, scripts, styles,
// images, media, fetch) fail before they reach a factory or a cache of the
// engine. A later call replaces the origins.
//
// Browsers created once |callback| has run are guarded by the engine from
// their first request. Until then (and when the engine could not take the
// rules, which is logged) a browser is served only while every frame it
// shows is of one of |origins|. |callback| may be null.
//
// UI thread, after CefInitialize; |callback| runs on the UI thread. False
// for an empty scheme name or outside CefInitialize..CefShutdown.
bool CefRestrictSchemeToFrameOrigins(const CefString& scheme_name,
                                     const std::vector<CefString>& origins,
                                     CefRefPtr<CefCompletionCallback> callback);

#endif  // PLATFORM_INCLUDE_CEF_SCHEME_H_
