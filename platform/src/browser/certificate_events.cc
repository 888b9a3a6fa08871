/*
 * Turns the view's TLS failure signal into a question for the client's request handler.
 * OnTlsErrors receives the signal and runs Ask, which builds the error code, the certificate
 * details and an answer callback, then offers them to the handler. Ask's result travels back as
 * the signal's return value and decides who reports the failure.
 */
#include "src/browser/certificate_events.h"

#include "include/cef_client.h"
#include "src/browser/browser_impl.h"
#include "src/browser/cert_status_mapping.h"
#include "src/browser/certificate_error_callback.h"
#include "src/browser/load_error_code.h"
#include "src/browser/ssl_info_impl.h"
#include "src/browser/x509_certificate_impl.h"
#include "src/scheme/scheme_setup.h"

namespace platform {

CertificateEvents::CertificateEvents(BrowserImpl* browser)
    : browser_(browser),
      connection_(GSignalConnection::Connect(
          browser->web_view(),
          "load-failed-with-tls-errors",
          G_CALLBACK(&CertificateEvents::OnTlsErrors),
          this)) {}

CertificateEvents::~CertificateEvents() = default;

bool CertificateEvents::Ask(const char* uri,
                            GTlsCertificate* certificate,
                            GTlsCertificateFlags errors) {
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefRequestHandler> handler =
      client ? client->GetRequestHandler() : nullptr;
  if (!handler || !uri)
    return false;
  // The flags may hold several failures at once: the handler gets a single code, which the
  // callback also keeps for Cancel, while info carries the status bits.
  const cef_errorcode_t error = CertificateErrorCode(errors);
  CefRefPtr<CefSSLInfo> info =
      new SslInfoImpl(CertStatusFromTlsFlags(errors),
                      X509CertificateImpl::FromTls(certificate));
  CefRefPtr<CertificateErrorCallback> callback =
      new CertificateErrorCallback(browser_, uri, certificate, error);
  if (handler->OnCertificateError(browser_, error, ToDisplayUrl(uri), info,
                                  callback.get())) {
    return true;
  }
  // The handler may have kept a reference, and a late answer would reload the page or report the
  // failure a second time.
  callback->Disable();
  return false;
}

// static
gboolean CertificateEvents::OnTlsErrors(WebKitWebView*,
                                        gchar* uri,
                                        GTlsCertificate* certificate,
                                        GTlsCertificateFlags errors,
                                        gpointer self) {
  auto* events = static_cast<CertificateEvents*>(self);
  // The handler may close the browser, which owns this object, so a reference is held until Ask
  // has returned.
  CefRefPtr<BrowserImpl> keep(events->browser_);
  // TRUE keeps the engine from reporting the failure now; the callback's
  // Cancel reports it instead.
  return events->Ask(uri, certificate, errors) ? TRUE : FALSE;
}

}  // namespace platform
