#include "tests/support/tls_test_server.h"

#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/pem.h>

#include <chrono>
#include <utility>

namespace test_support {
namespace {

struct Free {
  void operator()(X509* p) const { X509_free(p); }
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
};

std::unique_ptr<BIO, Free> ReadOnlyBio(const std::string& text) {
  return std::unique_ptr<BIO, Free>(
      BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

}  // namespace

TlsTestServer::TlsTestServer(const SelfSignedCertificate& certificate,
                             std::string page) {
  std::unique_ptr<BIO, Free> cert_bio =
      ReadOnlyBio(certificate.certificate_pem);
  std::unique_ptr<BIO, Free> key_bio = ReadOnlyBio(certificate.private_key_pem);
  std::unique_ptr<X509, Free> cert(
      PEM_read_bio_X509(cert_bio.get(), nullptr, nullptr, nullptr));
  std::unique_ptr<EVP_PKEY, Free> key(
      PEM_read_bio_PrivateKey(key_bio.get(), nullptr, nullptr, nullptr));
  if (!cert || !key)
    return;
  // The server copies what it needs into its own TLS context.
  server_ = std::make_unique<httplib::SSLServer>(cert.get(), key.get());
  if (!server_->is_valid())
    return;
  server_->Get(".*", [this, page = std::move(page)](const httplib::Request&,
                                                    httplib::Response& res) {
    requests_.fetch_add(1);
    res.set_header("Connection", "close");
    res.set_content(page, "text/html");
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    port_ = 0;
    return;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TlsTestServer::~TlsTestServer() {
  if (server_)
    server_->stop();
  if (thread_.joinable())
    thread_.join();
}

std::string TlsTestServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace test_support
