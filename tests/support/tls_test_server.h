// An HTTPS server on 127.0.0.1 with a given (self-signed) certificate that
// answers every GET with one HTML page. It can also ask each client for a
// certificate (any is taken) and keep the common name of the ones it got.
//
// Threading: the server runs on its own thread; public methods are safe
// from any thread.
#ifndef TESTS_SUPPORT_TLS_TEST_SERVER_H_
#define TESTS_SUPPORT_TLS_TEST_SERVER_H_

#include <atomic>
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

class TlsTestServer {
 public:
  enum class ClientCertificates { kNotAsked, kAsked };

  TlsTestServer(
      const SelfSignedCertificate& certificate,
      std::string page,
      ClientCertificates client_certificates = ClientCertificates::kNotAsked);
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  // False when the server could not start.
  bool running() const { return port_ > 0; }
  std::string url(const std::string& path) const;
  int requests() const { return requests_.load(); }
  // Per request, the common name of the client's certificate ("none"
  // without one), when certificates are asked for.
  std::vector<std::string> client_names() const;

 private:
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> requests_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> client_names_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_TLS_TEST_SERVER_H_
