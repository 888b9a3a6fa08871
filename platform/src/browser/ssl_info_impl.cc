/*
 * Stores the status and certificate given at construction and returns them as they are; a null
 * certificate is handed out as null.
 */
#include "src/browser/ssl_info_impl.h"

#include <utility>

namespace platform {

SslInfoImpl::SslInfoImpl(cef_cert_status_t status,
                         CefRefPtr<CefX509Certificate> certificate)
    : status_(status), certificate_(std::move(certificate)) {}

SslInfoImpl::~SslInfoImpl() = default;

cef_cert_status_t SslInfoImpl::GetCertStatus() {
  return status_;
}

CefRefPtr<CefX509Certificate> SslInfoImpl::GetX509Certificate() {
  return certificate_;
}

}  // namespace platform
