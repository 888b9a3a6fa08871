// The security of the connection of the page on screen, as the engine
// reports it for the main resource. The engine tells neither the protocol
// version nor mixed content, so those read as unknown and normal.
//
// Threading: immutable; any thread.
#ifndef PLATFORM_SRC_BROWSER_SSL_STATUS_IMPL_H_
#define PLATFORM_SRC_BROWSER_SSL_STATUS_IMPL_H_

#include "include/cef_ssl_status.h"

namespace platform {

class SslStatusImpl : public CefSSLStatus {
 public:
  // A null |certificate| is a connection that is not secure.
  SslStatusImpl(cef_cert_status_t status,
                CefRefPtr<CefX509Certificate> certificate);
  SslStatusImpl(const SslStatusImpl&) = delete;
  SslStatusImpl& operator=(const SslStatusImpl&) = delete;

  bool IsSecureConnection() override;
  cef_cert_status_t GetCertStatus() override;
  cef_ssl_version_t GetSSLVersion() override;
  cef_ssl_content_status_t GetContentStatus() override;
  CefRefPtr<CefX509Certificate> GetX509Certificate() override;

 private:
  ~SslStatusImpl() override;

  const cef_cert_status_t status_;
  const CefRefPtr<CefX509Certificate> certificate_;

  IMPLEMENT_REFCOUNTING(SslStatusImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_SSL_STATUS_IMPL_H_
