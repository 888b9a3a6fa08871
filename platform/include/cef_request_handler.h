// Navigation and web-process events of a browser.
//
// Threading: UI thread.
#ifndef PLATFORM_INCLUDE_CEF_REQUEST_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_REQUEST_HANDLER_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_request.h"
#include "include/cef_resource_request_handler.h"

enum cef_termination_status_t {
  TS_ABNORMAL_TERMINATION,
  TS_PROCESS_WAS_KILLED,
  TS_PROCESS_CRASHED,
  TS_PROCESS_OOM,
  TS_LAUNCH_FAILED,
  TS_INTEGRITY_FAILURE,
};

class CefRequestHandler : public virtual CefBaseRefCounted {
 public:
  // A navigation of |frame| is about to start; true cancels it.
  virtual bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                              CefRefPtr<CefFrame> frame,
                              CefRefPtr<CefRequest> request,
                              bool user_gesture,
                              bool is_redirect) {
    return false;
  }
  // Asked on the UI thread when the browser is created; the handler it
  // returns is then used on the IO thread for every resource request.
  virtual CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      CefRefPtr<CefRequest> request,
      bool is_navigation,
      bool is_download,
      const CefString& request_initiator,
      bool& disable_default_handling) {
    return nullptr;
  }
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                         cef_termination_status_t status,
                                         int error_code,
                                         const CefString& error_string) {}
};

#endif  // PLATFORM_INCLUDE_CEF_REQUEST_HANDLER_H_
