/*
 * Carries the client's choice of certificate back to the engine's authentication request. Select
 * looks the choice up among the candidates and Deliver runs the stored answer on the UI thread;
 * the destructor delivers an empty choice when Select never ran. Both paths go through the
 * answered_ flag, so the answer is given once.
 */
#include "src/browser/client_certificate_callback.h"

#include <utility>

#include "include/base/cef_bind.h"
#include "src/browser/webkit_credential_ptr.h"
#include "src/task/run_on_ui_thread.h"

namespace platform {

namespace {

void AnswerRequest(GRefPtr<WebKitAuthenticationRequest> request,
                   GRefPtr<GTlsCertificate> certificate) {
  if (!certificate) {
    // No credential: the handshake continues without a certificate.
    webkit_authentication_request_authenticate(request.get(), nullptr);
    return;
  }
  WebKitCredentialPtr credential(webkit_credential_new_for_certificate(
      certificate.get(), WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION));
  webkit_authentication_request_authenticate(request.get(), credential.get());
}

}  // namespace

ClientCertificateCallback::ClientCertificateCallback(
    std::vector<ClientCertificate> candidates,
    Answer answer)
    : candidates_(std::move(candidates)), answer_(std::move(answer)) {}

// static
CefRefPtr<ClientCertificateCallback> ClientCertificateCallback::ForRequest(
    WebKitAuthenticationRequest* request,
    std::vector<ClientCertificate> candidates) {
  // The bound answer holds its own reference to the request, which keeps it alive until the client
  // decides.
  return new ClientCertificateCallback(
      std::move(candidates),
      base::BindOnce(&AnswerRequest,
                     GRefPtr<WebKitAuthenticationRequest>::Ref(request)));
}

ClientCertificateCallback::~ClientCertificateCallback() {
  if (!answered_.exchange(true))
    Deliver(GRefPtr<GTlsCertificate>());
}

void ClientCertificateCallback::Select(CefRefPtr<CefX509Certificate> cert) {
  if (answered_.exchange(true))
    return;
  Deliver(Find(cert));
}

GRefPtr<GTlsCertificate> ClientCertificateCallback::Find(
    CefRefPtr<CefX509Certificate> cert) const {
  if (!cert)
    return GRefPtr<GTlsCertificate>();
  for (const ClientCertificate& candidate : candidates_) {
    // Compares object identity, not content: an equal certificate from elsewhere finds nothing and
    // counts as no choice.
    if (candidate.x509.get() == cert.get())
      return candidate.tls;
  }
  return GRefPtr<GTlsCertificate>();
}

void ClientCertificateCallback::Deliver(GRefPtr<GTlsCertificate> certificate) {
  // The closure takes the answer and the certificate with it and does not touch this object, since
  // Deliver also runs from the destructor and a posted task would outlive it.
  RunOnUiThread(
      base::OnceClosure([answer = std::move(answer_),
                         certificate = std::move(certificate)]() mutable {
        std::move(answer).Run(std::move(certificate));
      }));
}

}  // namespace platform
