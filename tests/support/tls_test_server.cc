/*
 * Serves one page over HTTPS on a free loopback port, from a thread of its own. The constructor
 * loads the certificate and key, registers the handler, binds, and returns once the server runs; a
 * failure on the way returns before the thread starts. The handler shares client_names_ with the
 * test under mutex_.
 */
#include "tests/support/tls_test_server.h"

#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>
#include <utility>

namespace test_support {
namespace {

// One deleter for three OpenSSL types; the pointer's type picks the matching free function.
struct Free {
  void operator()(X509* p) const { X509_free(p); }
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
};

// The BIO reads |text| in place, so the string must outlive it.
std::unique_ptr<BIO, Free> ReadOnlyBio(const std::string& text) {
  return std::unique_ptr<BIO, Free>(
      BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

// Any client certificate is taken: the test reads which one came.
int AcceptAny(int, X509_STORE_CTX*) {
  // Overrides OpenSSL's own verdict, so an unknown issuer does not end the handshake.
  return 1;
}

// "none" means that no certificate came; an empty string means that one came without a common
// name.
std::string PeerCommonName(const SSL* ssl) {
  if (!ssl)
    return "none";
  std::unique_ptr<X509, Free> peer(
      SSL_get1_peer_certificate(const_cast<SSL*>(ssl)));
  if (!peer)
    return "none";
  char name[256] = {};
  if (X509_NAME_get_text_by_NID(X509_get_subject_name(peer.get()),
                                NID_commonName, name, sizeof(name)) < 0) {
    return std::string();
  }
  return name;
}

}  // namespace

TlsTestServer::TlsTestServer(const SelfSignedCertificate& certificate,
                             std::string page,
                             ClientCertificates client_certificates) {
  std::unique_ptr<BIO, Free> cert_bio =
      ReadOnlyBio(certificate.certificate_pem);
  std::unique_ptr<BIO, Free> key_bio = ReadOnlyBio(certificate.private_key_pem);
  std::unique_ptr<X509, Free> cert(
      PEM_read_bio_X509(cert_bio.get(), nullptr, nullptr, nullptr));
  std::unique_ptr<EVP_PKEY, Free> key(
      PEM_read_bio_PrivateKey(key_bio.get(), nullptr, nullptr, nullptr));
  if (!cert || !key)
    return;
  const bool ask = client_certificates == ClientCertificates::kAsked;
  // The context copies what it needs; the callback runs in the constructor.
  server_ = std::make_unique<httplib::SSLServer>(
      [&cert, &key, ask](SSL_CTX& context) {
        if (SSL_CTX_use_certificate(&context, cert.get()) != 1 ||
            SSL_CTX_use_PrivateKey(&context, key.get()) != 1) {
          return false;
        }
        // SSL_VERIFY_PEER alone only asks: a client that sends no certificate is still served.
        if (ask)
          SSL_CTX_set_verify(&context, SSL_VERIFY_PEER, &AcceptAny);
        return true;
      });
  if (!server_->is_valid())
    return;
  server_->Get(
      ".*", [this, ask, page = std::move(page)](const httplib::Request& request,
                                                httplib::Response& response) {
        requests_.fetch_add(1);
        std::string body = page;
        if (ask) {
          const std::string name = PeerCommonName(request.ssl);
          // Requests can be handled on several threads at once.
          std::lock_guard<std::mutex> lock(mutex_);
          client_names_.push_back(name);
          body += "client " + name;
        }
        // Closing after each response makes the next request open a new connection.
        response.set_header("Connection", "close");
        response.set_content(body, "text/html");
      });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    port_ = 0;
    return;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Waits so that neither a first request nor the destructor's stop() can come before the server
  // runs.
  while (!server_->is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TlsTestServer::~TlsTestServer() {
  // Must come before the join, since listen_after_bind() returns only once the server is stopped.
  if (server_)
    server_->stop();
  if (thread_.joinable())
    thread_.join();
}

std::string TlsTestServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> TlsTestServer::client_names() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return client_names_;
}

}  // namespace test_support
