// The answer to a TLS server's request for a client certificate: the
// selected candidate's certificate and key, or none (the handshake goes on
// without one). An answer that never comes (the callback is dropped)
// counts as none.
//
// Threading: Select may be called from any thread, once; the answer
// reaches the engine on the UI thread.
#ifndef PLATFORM_SRC_BROWSER_CLIENT_CERTIFICATE_CALLBACK_H_
#define PLATFORM_SRC_BROWSER_CLIENT_CERTIFICATE_CALLBACK_H_

#include <webkit2/webkit2.h>

#include <atomic>
#include <vector>

#include "src/glib/g_ref_ptr.h"
#include "include/cef_request_handler.h"
#include "src/browser/client_certificate_store.h"

namespace platform {

class ClientCertificateCallback : public CefSelectClientCertificateCallback {
 public:
  ClientCertificateCallback(WebKitAuthenticationRequest* request,
                            std::vector<ClientCertificate> candidates);
  ClientCertificateCallback(const ClientCertificateCallback&) = delete;
  ClientCertificateCallback& operator=(const ClientCertificateCallback&) =
      delete;

  // |cert| is one of the candidates' x509 objects, or null; any other
  // certificate counts as null.
  void Select(CefRefPtr<CefX509Certificate> cert) override;

 private:
  ~ClientCertificateCallback() override;

  GRefPtr<GTlsCertificate> Find(CefRefPtr<CefX509Certificate> cert) const;
  static void Answer(GRefPtr<WebKitAuthenticationRequest> request,
                     GRefPtr<GTlsCertificate> certificate);

  GRefPtr<WebKitAuthenticationRequest> request_;
  const std::vector<ClientCertificate> candidates_;
  std::atomic<bool> answered_{false};

  IMPLEMENT_REFCOUNTING(ClientCertificateCallback);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_CLIENT_CERTIFICATE_CALLBACK_H_
