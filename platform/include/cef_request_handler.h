// Navigation and web-process events of a browser.
//
// Threading: UI thread.
#ifndef PLATFORM_INCLUDE_CEF_REQUEST_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_REQUEST_HANDLER_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_callback.h"
#include "include/cef_frame.h"
#include "include/cef_popup_features.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_request.h"
#include "include/cef_resource_request_handler.h"
#include "include/cef_ssl_info.h"
#include "include/cef_urlrequest_types.h"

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
  // A click asks to open |target_url| elsewhere (a middle click, or a click
  // with Ctrl or Shift held). True cancels the navigation; false lets the
  // link open in this browser.
  virtual bool OnOpenURLFromTab(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      const CefString& target_url,
      cef_window_open_disposition_t target_disposition,
      bool user_gesture) {
    return false;
  }
  // The server's certificate of a main-frame load failed verification.
  // True when the handler answers through |callback|: Continue trusts the
  // certificate for that host for the rest of the session and loads the
  // page again; Cancel leaves the load failed. False fails it at once.
  // Either way a failed load reports OnLoadError with |cert_error|.
  virtual bool OnCertificateError(CefRefPtr<CefBrowser> browser,
                                  cef_errorcode_t cert_error,
                                  const CefString& request_url,
                                  CefRefPtr<CefSSLInfo> ssl_info,
                                  CefRefPtr<CefCallback> callback) {
    return false;
  }
  // The main frame has a new document (before its scripts run).
  virtual void OnDocumentAvailableInMainFrame(CefRefPtr<CefBrowser> browser) {}
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                         cef_termination_status_t status,
                                         int error_code,
                                         const CefString& error_string) {}
};

#endif  // PLATFORM_INCLUDE_CEF_REQUEST_HANDLER_H_
