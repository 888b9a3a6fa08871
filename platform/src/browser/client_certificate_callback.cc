#include "src/browser/client_certificate_callback.h"

#include <utility>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "src/browser/webkit_credential_ptr.h"

namespace platform {

ClientCertificateCallback::ClientCertificateCallback(
    WebKitAuthenticationRequest* request,
    std::vector<ClientCertificate> candidates)
    : request_(GRefPtr<WebKitAuthenticationRequest>::Ref(request)),
      candidates_(std::move(candidates)) {}

ClientCertificateCallback::~ClientCertificateCallback() {
  if (!answered_.exchange(true))
    Answer(std::move(request_), GRefPtr<GTlsCertificate>());
}

void ClientCertificateCallback::Select(CefRefPtr<CefX509Certificate> cert) {
  if (answered_.exchange(true))
    return;
  GRefPtr<GTlsCertificate> certificate = Find(cert);
  CefPostTask(TID_UI,
              base::BindOnce(&ClientCertificateCallback::Answer,
                             std::move(request_), std::move(certificate)));
}

GRefPtr<GTlsCertificate> ClientCertificateCallback::Find(
    CefRefPtr<CefX509Certificate> cert) const {
  if (!cert)
    return GRefPtr<GTlsCertificate>();
  for (const ClientCertificate& candidate : candidates_) {
    if (candidate.x509.get() == cert.get())
      return candidate.tls;
  }
  return GRefPtr<GTlsCertificate>();
}

// static
void ClientCertificateCallback::Answer(
    GRefPtr<WebKitAuthenticationRequest> request,
    GRefPtr<GTlsCertificate> certificate) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                base::BindOnce(&ClientCertificateCallback::Answer,
                               std::move(request), std::move(certificate)));
    return;
  }
  if (!certificate) {
    // No credential: the handshake continues without a certificate.
    webkit_authentication_request_authenticate(request.get(), nullptr);
    return;
  }
  WebKitCredentialPtr credential(webkit_credential_new_for_certificate(
      certificate.get(), WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION));
  webkit_authentication_request_authenticate(request.get(), credential.get());
}

}  // namespace platform
