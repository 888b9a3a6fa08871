// An HTTPS server on 127.0.0.1 that asks every client for a certificate
// (without requiring one) and answers every GET with a page naming the
// common name of the certificate the client presented, "none" without one.
// Every name is recorded.
//
// Threading: the server runs on its own thread; public methods are safe
// from any thread.
#ifndef TESTS_SUPPORT_CLIENT_CERTIFICATE_TLS_SERVER_H_
#define TESTS_SUPPORT_CLIENT_CERTIFICATE_TLS_SERVER_H_

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/self_signed_certificate.h"

namespace httplib {
class SSLServer;
}

namespace test_support {

class ClientCertificateTlsServer {
 public:
  explicit ClientCertificateTlsServer(const SelfSignedCertificate& server);
  ~ClientCertificateTlsServer();
  ClientCertificateTlsServer(const ClientCertificateTlsServer&) = delete;
  ClientCertificateTlsServer& operator=(const ClientCertificateTlsServer&) =
      delete;

  // False when the server could not start.
  bool running() const { return port_ > 0; }
  std::string url(const std::string& path) const;
  // The client certificate's common name per request, "none" without one.
  std::vector<std::string> client_names() const;

 private:
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> client_names_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_CLIENT_CERTIFICATE_TLS_SERVER_H_
