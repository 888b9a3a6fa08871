// The verification result of a server certificate that failed, as handed to
// CefRequestHandler::OnCertificateError.
//
// Threading: immutable; any thread.
#ifndef PLATFORM_INCLUDE_CEF_SSL_INFO_H_
#define PLATFORM_INCLUDE_CEF_SSL_INFO_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_x509_certificate.h"

// Bits of a certificate's verification status.
enum cef_cert_status_t {
  CERT_STATUS_NONE = 0,
  CERT_STATUS_COMMON_NAME_INVALID = 1 << 0,
  CERT_STATUS_DATE_INVALID = 1 << 1,
  CERT_STATUS_AUTHORITY_INVALID = 1 << 2,
  // 1 << 3 is reserved.
  CERT_STATUS_NO_REVOCATION_MECHANISM = 1 << 4,
  CERT_STATUS_UNABLE_TO_CHECK_REVOCATION = 1 << 5,
  CERT_STATUS_REVOKED = 1 << 6,
  CERT_STATUS_INVALID = 1 << 7,
  CERT_STATUS_WEAK_SIGNATURE_ALGORITHM = 1 << 8,
  // 1 << 9 was used for a former error.
  CERT_STATUS_NON_UNIQUE_NAME = 1 << 10,
  CERT_STATUS_WEAK_KEY = 1 << 11,
  // 1 << 12 was used for a former error.
  CERT_STATUS_PINNED_KEY_MISSING = 1 << 13,
  CERT_STATUS_NAME_CONSTRAINT_VIOLATION = 1 << 14,
  CERT_STATUS_VALIDITY_TOO_LONG = 1 << 15,
  // Bits 16 and above are informational, not errors.
  CERT_STATUS_IS_EV = 1 << 16,
  CERT_STATUS_REV_CHECKING_ENABLED = 1 << 17,
  // 1 << 18 was used for a former status.
  CERT_STATUS_SHA1_SIGNATURE_PRESENT = 1 << 19,
  CERT_STATUS_CT_COMPLIANCE_FAILED = 1 << 20,
};

class CefSSLInfo : public virtual CefBaseRefCounted {
 public:
  // A combination of cef_cert_status_t bits.
  virtual cef_cert_status_t GetCertStatus() = 0;
  // Null when the server sent no certificate.
  virtual CefRefPtr<CefX509Certificate> GetX509Certificate() = 0;
};

// True when |status| has a bit that is an error (not informational).
inline bool CefIsCertStatusError(cef_cert_status_t status) {
  return (status & 0xFFFF) != 0;
}

#endif  // PLATFORM_INCLUDE_CEF_SSL_INFO_H_
