// Navigation, web-process and authentication events of a browser.
//
// Threading: UI thread (the engine asks for credentials there too).
#ifndef PLATFORM_INCLUDE_CEF_REQUEST_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_REQUEST_HANDLER_H_

#include <vector>
#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_callback.h"
#include "include/cef_frame.h"
#include "include/cef_popup_features.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_request.h"
#include "include/cef_resource_request_handler.h"

#include "include/cef_ssl_info.h"
#include "include/cef_urlrequest.h"
#include "include/cef_urlrequest_types.h"
#include "include/cef_x509_certificate.h"

enum cef_termination_status_t {
  TS_ABNORMAL_TERMINATION,
  TS_PROCESS_WAS_KILLED,
  TS_PROCESS_CRASHED,
  TS_PROCESS_OOM,
  TS_LAUNCH_FAILED,
  TS_INTEGRITY_FAILURE,
};

// The answer to OnSelectClientCertificate; once, from any thread. Null
// continues without a certificate; dropping the callback unanswered does
// the same.
class CefSelectClientCertificateCallback : public virtual CefBaseRefCounted {
 public:
  virtual void Select(CefRefPtr<CefX509Certificate> cert) = 0;
};

class CefRequestHandler : public virtual CefBaseRefCounted {
 public:
  using X509CertificateList = std::vector<CefRefPtr<CefX509Certificate>>;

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
  // A server (or, with |isProxy|, a proxy) asks a page's load for
  // credentials. True when the handler answers through |callback|; false
  // cancels the challenge, and the page gets the server's answer.
  // |origin_url| is the origin that asks; |scheme| is "basic", "digest",
  // "ntlm" or "negotiate".
  virtual bool GetAuthCredentials(CefRefPtr<CefBrowser> browser,
                                  const CefString& origin_url,
                                  bool isProxy,
                                  const CefString& host,
                                  int port,
                                  const CefString& realm,
                                  const CefString& scheme,
                                  CefRefPtr<CefAuthCallback> callback) {
    return false;
  }
  // A TLS server asks for a client certificate. |certificates| are the
  // certificates (with private keys) found as "*.pem" files in the
  // "client_certificates" folder beside the root cache folder. True when
  // the handler answers through |callback|; false selects the first
  // candidate, or none when there is none.
  virtual bool OnSelectClientCertificate(
      CefRefPtr<CefBrowser> browser,
      bool isProxy,
      const CefString& host,
      int port,
      const X509CertificateList& certificates,
      CefRefPtr<CefSelectClientCertificateCallback> callback) {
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
