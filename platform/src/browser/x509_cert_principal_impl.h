// The subject or issuer of a certificate: the name parts read once from the
// certificate.
//
// Threading: immutable; any thread.
#ifndef PLATFORM_SRC_BROWSER_X509_CERT_PRINCIPAL_IMPL_H_
#define PLATFORM_SRC_BROWSER_X509_CERT_PRINCIPAL_IMPL_H_

#include <string>
#include <vector>

#include "include/cef_x509_certificate.h"

namespace platform {

// An attribute the certificate lacks stays empty here, so absent and blank values look the same to
// readers.
struct X509NameParts {
  std::string common_name;
  std::string locality;
  std::string state_or_province;
  std::string country;
  // Organizations and units may occur several times in one name; certificate order is kept, and
  // the first entry can serve as the display name.
  std::vector<std::string> organizations;
  std::vector<std::string> organization_units;
};

class X509CertPrincipalImpl : public CefX509CertPrincipal {
 public:
  explicit X509CertPrincipalImpl(X509NameParts parts);
  X509CertPrincipalImpl(const X509CertPrincipalImpl&) = delete;
  X509CertPrincipalImpl& operator=(const X509CertPrincipalImpl&) = delete;

  CefString GetDisplayName() override;
  CefString GetCommonName() override;
  CefString GetLocalityName() override;
  CefString GetStateOrProvinceName() override;
  CefString GetCountryName() override;
  void GetOrganizationNames(std::vector<CefString>& names) override;
  void GetOrganizationUnitNames(std::vector<CefString>& names) override;

 private:
  // Private, so that an instance ends through its reference count and not by a direct delete or on
  // the stack.
  ~X509CertPrincipalImpl() override;

  const X509NameParts parts_;

  IMPLEMENT_REFCOUNTING(X509CertPrincipalImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_X509_CERT_PRINCIPAL_IMPL_H_
