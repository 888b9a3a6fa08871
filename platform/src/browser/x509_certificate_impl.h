// A server certificate and the issuers the server sent, parsed from DER.
//
// Threading: immutable; any thread.
#ifndef PLATFORM_SRC_BROWSER_X509_CERTIFICATE_IMPL_H_
#define PLATFORM_SRC_BROWSER_X509_CERTIFICATE_IMPL_H_

#include <gio/gio.h>

#include <string>
#include <vector>

#include "include/cef_x509_certificate.h"

namespace platform {

// One certificate of a chain in both encodings.
struct EncodedCertificate {
  std::string der;
  std::string pem;
};

class X509CertificateImpl : public CefX509Certificate {
 public:
  // |chain| starts with the certificate itself; null when it is empty or
  // its first DER does not parse.
  static CefRefPtr<X509CertificateImpl> Create(
      std::vector<EncodedCertificate> chain);
  // The certificate of a TLS connection with the issuers it links to; null
  // for a null certificate.
  static CefRefPtr<X509CertificateImpl> FromTls(GTlsCertificate* certificate);

  X509CertificateImpl(const X509CertificateImpl&) = delete;
  X509CertificateImpl& operator=(const X509CertificateImpl&) = delete;

  CefRefPtr<CefX509CertPrincipal> GetSubject() override;
  CefRefPtr<CefX509CertPrincipal> GetIssuer() override;
  CefRefPtr<CefBinaryValue> GetSerialNumber() override;
  CefBaseTime GetValidStart() override;
  CefBaseTime GetValidExpiry() override;
  CefRefPtr<CefBinaryValue> GetDEREncoded() override;
  CefRefPtr<CefBinaryValue> GetPEMEncoded() override;
  size_t GetIssuerChainSize() override;
  void GetDEREncodedIssuerChain(IssuerChainBinaryList& chain) override;
  void GetPEMEncodedIssuerChain(IssuerChainBinaryList& chain) override;

 private:
  explicit X509CertificateImpl(std::vector<EncodedCertificate> chain);
  ~X509CertificateImpl() override;

  // False when the certificate does not parse.
  bool Parse();

  const std::vector<EncodedCertificate> chain_;
  CefRefPtr<CefX509CertPrincipal> subject_;
  CefRefPtr<CefX509CertPrincipal> issuer_;
  std::string serial_;
  CefBaseTime valid_start_;
  CefBaseTime valid_expiry_;

  IMPLEMENT_REFCOUNTING(X509CertificateImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_X509_CERTIFICATE_IMPL_H_
