/*
 * Answers questions about a page's connection from a status and a certificate stored at
 * construction.
 */
#include "src/browser/ssl_status_impl.h"

#include <utility>

namespace platform {

SslStatusImpl::SslStatusImpl(cef_cert_status_t status,
                             CefRefPtr<CefX509Certificate> certificate)
    : status_(status), certificate_(std::move(certificate)) {}

SslStatusImpl::~SslStatusImpl() = default;

bool SslStatusImpl::IsSecureConnection() {
  // The certificate's presence alone decides: with one held, the result is true even if status_
  // carries errors, which callers read through GetCertStatus.
  return certificate_ != nullptr;
}

cef_cert_status_t SslStatusImpl::GetCertStatus() {
  return status_;
}

cef_ssl_version_t SslStatusImpl::GetSSLVersion() {
  return SSL_CONNECTION_VERSION_UNKNOWN;
}

cef_ssl_content_status_t SslStatusImpl::GetContentStatus() {
  return SSL_CONTENT_NORMAL_CONTENT;
}

CefRefPtr<CefX509Certificate> SslStatusImpl::GetX509Certificate() {
  return certificate_;
}

}  // namespace platform
