/*
 * Answers queries about a certificate's subject or issuer from name parts moved in at
 * construction. Single names are converted on each call, while the two list getters share a helper
 * that replaces whatever the caller's vector held.
 */
#include "src/browser/x509_cert_principal_impl.h"

#include <utility>

namespace platform {
namespace {

void CopyNames(const std::vector<std::string>& from,
               std::vector<CefString>& to) {
  to.clear();
  for (const std::string& name : from)
    to.push_back(name);
}

}  // namespace

X509CertPrincipalImpl::X509CertPrincipalImpl(X509NameParts parts)
    : parts_(std::move(parts)) {}

X509CertPrincipalImpl::~X509CertPrincipalImpl() = default;

// Falls back from the common name to the first organization, then the first unit, then an empty
// string. With no common name and organizations "A" and "B", the result is "A".
CefString X509CertPrincipalImpl::GetDisplayName() {
  if (!parts_.common_name.empty())
    return parts_.common_name;
  if (!parts_.organizations.empty())
    return parts_.organizations.front();
  if (!parts_.organization_units.empty())
    return parts_.organization_units.front();
  return CefString();
}

CefString X509CertPrincipalImpl::GetCommonName() {
  return parts_.common_name;
}

CefString X509CertPrincipalImpl::GetLocalityName() {
  return parts_.locality;
}

CefString X509CertPrincipalImpl::GetStateOrProvinceName() {
  return parts_.state_or_province;
}

CefString X509CertPrincipalImpl::GetCountryName() {
  return parts_.country;
}

void X509CertPrincipalImpl::GetOrganizationNames(
    std::vector<CefString>& names) {
  CopyNames(parts_.organizations, names);
}

void X509CertPrincipalImpl::GetOrganizationUnitNames(
    std::vector<CefString>& names) {
  CopyNames(parts_.organization_units, names);
}

}  // namespace platform
