// Per-request hooks of a browser's resource loads.
//
// Threading: the platform's IO thread (TID_IO).
#ifndef PLATFORM_INCLUDE_CEF_RESOURCE_REQUEST_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_RESOURCE_REQUEST_HANDLER_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_callback.h"
#include "include/cef_frame.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_request.h"
#include "include/cef_resource_handler.h"

enum cef_return_value_t {
  RV_CANCEL = 0,
  RV_CONTINUE,
  RV_CONTINUE_ASYNC,
};

class CefResourceRequestHandler : public virtual CefBaseRefCounted {
 public:
  virtual cef_return_value_t OnBeforeResourceLoad(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      CefRefPtr<CefRequest> request,
      CefRefPtr<CefCallback> callback) {
    return RV_CONTINUE;
  }
  // A handler to serve the request natively, or null for the network.
  virtual CefRefPtr<CefResourceHandler> GetResourceHandler(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      CefRefPtr<CefRequest> request) {
    return nullptr;
  }
};

#endif  // PLATFORM_INCLUDE_CEF_RESOURCE_REQUEST_HANDLER_H_
