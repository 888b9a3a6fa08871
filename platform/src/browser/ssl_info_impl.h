// The verification result handed to OnCertificateError.
//
// Threading: immutable; any thread.
#ifndef PLATFORM_SRC_BROWSER_SSL_INFO_IMPL_H_
#define PLATFORM_SRC_BROWSER_SSL_INFO_IMPL_H_

#include "include/cef_ssl_info.h"

namespace platform {

// Pairs a certificate status with the certificate it belongs to. Both are fixed at construction,
// so another result needs a new object.
class SslInfoImpl : public CefSSLInfo {
 public:
  SslInfoImpl(cef_cert_status_t status,
              CefRefPtr<CefX509Certificate> certificate);
  SslInfoImpl(const SslInfoImpl&) = delete;
  SslInfoImpl& operator=(const SslInfoImpl&) = delete;

  cef_cert_status_t GetCertStatus() override;
  CefRefPtr<CefX509Certificate> GetX509Certificate() override;

 private:
  // Private, so that the object is deleted through its reference count and cannot be made on the
  // stack.
  ~SslInfoImpl() override;

  const cef_cert_status_t status_;
  // The const fixes which certificate is held, not the state of the certificate itself.
  const CefRefPtr<CefX509Certificate> certificate_;

  IMPLEMENT_REFCOUNTING(SslInfoImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_SSL_INFO_IMPL_H_
