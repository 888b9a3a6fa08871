// The answer to a TLS server's request for a client certificate: the
// selected candidate's certificate and key, or none (the handshake goes on
// without one). An answer that never comes (the callback is dropped)
// counts as none.
//
// Threading: Select may be called from any thread, once; the answer
// reaches the engine on the UI thread. Given on the UI thread, it reaches
// the engine before Select returns: the engine cancels a challenge still
// open when it reports the start of the load, and that report may come
// after the challenge, so a handler answering inside the question must not
// wait for a posted task.
#ifndef PLATFORM_SRC_BROWSER_CLIENT_CERTIFICATE_CALLBACK_H_
#define PLATFORM_SRC_BROWSER_CLIENT_CERTIFICATE_CALLBACK_H_

#include <webkit2/webkit2.h>

#include <atomic>
#include <vector>

#include "include/base/cef_callback.h"
#include "include/cef_request_handler.h"
#include "src/browser/client_certificate_store.h"
#include "src/glib/g_ref_ptr.h"

namespace platform {

class ClientCertificateCallback : public CefSelectClientCertificateCallback {
 public:
  // Takes the chosen certificate and key, null for none; runs once, on the
  // UI thread.
  using Answer = base::OnceCallback<void(GRefPtr<GTlsCertificate>)>;

  ClientCertificateCallback(std::vector<ClientCertificate> candidates,
                            Answer answer);
  ClientCertificateCallback(const ClientCertificateCallback&) = delete;
  ClientCertificateCallback& operator=(const ClientCertificateCallback&) =
      delete;

  // A callback whose answer goes to the engine's |request|.
  static CefRefPtr<ClientCertificateCallback> ForRequest(
      WebKitAuthenticationRequest* request,
      std::vector<ClientCertificate> candidates);

  // |cert| is one of the candidates' x509 objects, or null; any other
  // certificate counts as null.
  void Select(CefRefPtr<CefX509Certificate> cert) override;

 private:
  ~ClientCertificateCallback() override;

  GRefPtr<GTlsCertificate> Find(CefRefPtr<CefX509Certificate> cert) const;
  void Deliver(GRefPtr<GTlsCertificate> certificate);

  const std::vector<ClientCertificate> candidates_;
  Answer answer_;
  std::atomic<bool> answered_{false};

  IMPLEMENT_REFCOUNTING(ClientCertificateCallback);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_CLIENT_CERTIFICATE_CALLBACK_H_
