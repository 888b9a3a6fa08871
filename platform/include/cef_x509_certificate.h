// An X.509 certificate of a server, read from its DER encoding, with the
// certificates that issued it.
//
// Threading: immutable; any thread.
#ifndef PLATFORM_INCLUDE_CEF_X509_CERTIFICATE_H_
#define PLATFORM_INCLUDE_CEF_X509_CERTIFICATE_H_

#include <cstddef>
#include <vector>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"
#include "include/cef_time.h"
#include "include/cef_values.h"

// The subject or issuer of a certificate.
class CefX509CertPrincipal : public virtual CefBaseRefCounted {
 public:
  // The common name, or else the first organization, or else the first
  // organizational unit; empty when none is present.
  virtual CefString GetDisplayName() = 0;
  virtual CefString GetCommonName() = 0;
  virtual CefString GetLocalityName() = 0;
  virtual CefString GetStateOrProvinceName() = 0;
  virtual CefString GetCountryName() = 0;
  virtual void GetOrganizationNames(std::vector<CefString>& names) = 0;
  virtual void GetOrganizationUnitNames(std::vector<CefString>& names) = 0;
};

class CefX509Certificate : public virtual CefBaseRefCounted {
 public:
  using IssuerChainBinaryList = std::vector<CefRefPtr<CefBinaryValue>>;

  virtual CefRefPtr<CefX509CertPrincipal> GetSubject() = 0;
  virtual CefRefPtr<CefX509CertPrincipal> GetIssuer() = 0;
  // The serial number's big-endian bytes as the certificate holds them.
  virtual CefRefPtr<CefBinaryValue> GetSerialNumber() = 0;
  virtual CefBaseTime GetValidStart() = 0;
  virtual CefBaseTime GetValidExpiry() = 0;
  virtual CefRefPtr<CefBinaryValue> GetDEREncoded() = 0;
  virtual CefRefPtr<CefBinaryValue> GetPEMEncoded() = 0;
  // The issuers the server sent, nearest first, without this certificate.
  virtual size_t GetIssuerChainSize() = 0;
  virtual void GetDEREncodedIssuerChain(IssuerChainBinaryList& chain) = 0;
  virtual void GetPEMEncodedIssuerChain(IssuerChainBinaryList& chain) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_X509_CERTIFICATE_H_
