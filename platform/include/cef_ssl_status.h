// The security of the connection a page was loaded over.
//
// Threading: immutable; any thread.
#ifndef PLATFORM_INCLUDE_CEF_SSL_STATUS_H_
#define PLATFORM_INCLUDE_CEF_SSL_STATUS_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_ssl_info.h"
#include "include/cef_x509_certificate.h"

enum cef_ssl_version_t {
  SSL_CONNECTION_VERSION_UNKNOWN = 0,
  SSL_CONNECTION_VERSION_SSL2 = 1,
  SSL_CONNECTION_VERSION_SSL3 = 2,
  SSL_CONNECTION_VERSION_TLS1 = 3,
  SSL_CONNECTION_VERSION_TLS1_1 = 4,
  SSL_CONNECTION_VERSION_TLS1_2 = 5,
  SSL_CONNECTION_VERSION_TLS1_3 = 6,
  SSL_CONNECTION_VERSION_QUIC = 7,
};

// Bits: what insecure content a secure page showed or ran.
enum cef_ssl_content_status_t {
  SSL_CONTENT_NORMAL_CONTENT = 0,
  SSL_CONTENT_DISPLAYED_INSECURE_CONTENT = 1 << 0,
  SSL_CONTENT_RAN_INSECURE_CONTENT = 1 << 1,
};

class CefSSLStatus : public virtual CefBaseRefCounted {
 public:
  virtual bool IsSecureConnection() = 0;
  virtual cef_cert_status_t GetCertStatus() = 0;
  // SSL_CONNECTION_VERSION_UNKNOWN when the engine does not tell.
  virtual cef_ssl_version_t GetSSLVersion() = 0;
  virtual cef_ssl_content_status_t GetContentStatus() = 0;
  // Null for a connection that is not secure.
  virtual CefRefPtr<CefX509Certificate> GetX509Certificate() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_SSL_STATUS_H_
