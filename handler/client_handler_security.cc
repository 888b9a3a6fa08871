// ClientHandler: certificates, SSL information and authentication.
#include "handler/client_handler.h"

#include <memory>
#include <string>

#include "context/main_context.h"
#include "handler/auth_credentials.h"
#include "handler/certificate_information.h"
#include "handler/load_error_page.h"
#include "handler/root_window.h"
#include "handler/root_window_manager.h"
#include "include/base/thread_checks.h"
#include "include/cef_command_line.h"

namespace client {

// Opens a separate window describing the certificate of the page that is visible now. Without a
// navigation entry, an SSL status or a root window manager there is nothing to show or nowhere to
// show it, and the call ends silently.
void ClientHandler::ShowSSLInformation(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefNavigationEntry> entry =
      browser->GetHost()->GetVisibleNavigationEntry();
  if (!entry)
    return;
  CefRefPtr<CefSSLStatus> status = entry->GetSSLStatus();
  if (!status)
    return;
  RootWindowManager* manager = MainContext::GetRootWindowManagerIfAny();
  if (!manager)
    return;
  auto config = std::make_unique<RootWindowConfig>();
  config->with_controls = false;
  // The new window renders off-screen exactly when this handler's own browser does.
  config->with_osr = is_osr_;
  // The report travels inside the URL itself, so the new window needs no request to show it.
  config->url = GetDataURI(
      BuildSSLInformationPage(entry->GetURL().ToString(), status), "text/html");
  manager->CreateRootWindow(std::move(config));
}

bool ClientHandler::GetAuthCredentials(CefRefPtr<CefBrowser> browser,
                                       const CefString& origin_url,
                                       bool isProxy,
                                       const CefString& host,
                                       int port,
                                       const CefString& realm,
                                       const CefString& scheme,
                                       CefRefPtr<CefAuthCallback> callback) {
  REQUIRE_UI_THREAD();
  // Only the proxy flag and the origin reach the answer; host, port, realm and scheme play no part
  // in it.
  return AnswerAuthCredentials(isProxy, origin_url.ToString(), callback);
}

bool ClientHandler::OnCertificateError(CefRefPtr<CefBrowser> browser,
                                       cef_errorcode_t cert_error,
                                       const CefString& request_url,
                                       CefRefPtr<CefSSLInfo> ssl_info,
                                       CefRefPtr<CefCallback> callback) {
  REQUIRE_UI_THREAD();
  // CEF's SSL info may be absent; then no error page is loaded, but the request is still refused
  // below.
  CefRefPtr<CefX509Certificate> certificate =
      ssl_info ? ssl_info->GetX509Certificate() : nullptr;
  if (certificate) {
    // For ERR_CERT_DATE_INVALID, LoadErrorPage opens the system-time page instead and drops the
    // certificate text built here.
    LoadErrorPage(
        browser->GetMainFrame(), request_url.ToString(), cert_error,
        GetCertificateInformation(certificate, ssl_info->GetCertStatus()));
  }
  // False cancels the request, which is why |callback| is never continued.
  return false;
}

bool ClientHandler::OnSelectClientCertificate(
    CefRefPtr<CefBrowser> browser,
    bool isProxy,
    const CefString& host,
    int port,
    const X509CertificateList& certificates,
    CefRefPtr<CefSelectClientCertificateCallback> callback) {
  REQUIRE_UI_THREAD();
  return SelectClientCertificate(CefCommandLine::GetGlobalCommandLine(),
                                 certificates, callback);
}

}  // namespace client
