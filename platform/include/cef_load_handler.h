// Load events of a browser's frames.
//
// Threading: UI thread.
#ifndef PLATFORM_INCLUDE_CEF_LOAD_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_LOAD_HANDLER_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_request.h"
#include "include/cef_urlrequest_types.h"

// Lets a client follow page loads by overriding the notifications it needs; the bodies are empty,
// so an event left out is simply ignored. They return nothing, so a handler cannot refuse a load
// through a result.
class CefLoadHandler : public virtual CefBaseRefCounted {
 public:
  // Takes no frame, unlike the other events, since loading state and history availability belong
  // to the browser as a whole.
  virtual void OnLoadingStateChange(CefRefPtr<CefBrowser> browser,
                                    bool isLoading,
                                    bool canGoBack,
                                    bool canGoForward) {}
  // Check |frame|->IsMain() before treating this as the start of the whole page.
  virtual void OnLoadStart(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame,
                           cef_transition_type_t transition_type) {}
  // |httpStatusCode| is an HTTP status such as 404, not a cef_errorcode_t as in OnLoadError.
  virtual void OnLoadEnd(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame,
                         int httpStatusCode) {}
  // Main-frame load failures; |errorCode| is one of cef_errorcode_t.
  virtual void OnLoadError(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame,
                           cef_errorcode_t errorCode,
                           const CefString& errorText,
                           const CefString& failedUrl) {}
};

#endif  // PLATFORM_INCLUDE_CEF_LOAD_HANDLER_H_
