/*
 * Builds a certificate object from a GIO TLS certificate or from ready encodings. FromTls follows
 * the issuer links and collects DER and PEM for each, then hands the chain to Create, which has
 * Parse read the first DER with OpenSSL. Parse copies subject, issuer, serial number and validity
 * into fields, so no OpenSSL object outlives it. The getters answer from those fields or from the
 * stored chain, relying on Create having refused an empty one.
 */
#include "src/browser/x509_certificate_impl.h"

#include <openssl/asn1.h>
#include <openssl/crypto.h>
#include <openssl/x509.h>

#include <ctime>
#include <memory>
#include <utility>

#include "src/glib/g_unique_ptr.h"
#include "src/browser/x509_cert_principal_impl.h"

namespace platform {
namespace {

struct X509Deleter {
  void operator()(X509* p) const { X509_free(p); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;

// Issuer chains longer than this are cut: a server could send a loop.
constexpr int kMaxChainLength = 16;

std::string EntryText(X509_NAME_ENTRY* entry) {
  unsigned char* utf8 = nullptr;
  const int length =
      ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
  // A negative length means the conversion failed; the entry then counts as an empty string.
  if (length < 0 || !utf8)
    return std::string();
  // The length comes from OpenSSL and not from a terminator, so a zero byte inside the name is
  // kept.
  std::string text(reinterpret_cast<const char*>(utf8),
                   static_cast<size_t>(length));
  OPENSSL_free(utf8);
  return text;
}

std::vector<std::string> AllOf(const X509_NAME* name, int nid) {
  std::vector<std::string> values;
  // Each search begins after the index passed in, so -1 includes entry 0; a negative result ends
  // the loop.
  for (int index = X509_NAME_get_index_by_NID(name, nid, -1); index >= 0;
       index = X509_NAME_get_index_by_NID(name, nid, index)) {
    values.push_back(EntryText(X509_NAME_get_entry(name, index)));
  }
  return values;
}

std::string FirstOf(const X509_NAME* name, int nid) {
  std::vector<std::string> values = AllOf(name, nid);
  return values.empty() ? std::string() : values.front();
}

// A null name gives a principal with empty parts, not a null pointer.
CefRefPtr<CefX509CertPrincipal> PrincipalOf(const X509_NAME* name) {
  X509NameParts parts;
  if (name) {
    parts.common_name = FirstOf(name, NID_commonName);
    parts.locality = FirstOf(name, NID_localityName);
    parts.state_or_province = FirstOf(name, NID_stateOrProvinceName);
    parts.country = FirstOf(name, NID_countryName);
    parts.organizations = AllOf(name, NID_organizationName);
    parts.organization_units = AllOf(name, NID_organizationalUnitName);
  }
  return new X509CertPrincipalImpl(std::move(parts));
}

CefBaseTime BaseTimeOf(const ASN1_TIME* time) {
  struct tm fields = {};
  if (!time || ASN1_TIME_to_tm(time, &fields) != 1)
    return CefBaseTime();
  // timegm reads the fields as UTC, which certificate times are in; mktime would shift them by the
  // local zone.
  return cef_basetime_from_timet(static_cast<int64_t>(timegm(&fields)));
}

CefRefPtr<CefBinaryValue> BinaryOf(const std::string& bytes) {
  return CefBinaryValue::Create(bytes.data(), bytes.size());
}

EncodedCertificate EncodingsOf(GTlsCertificate* certificate) {
  EncodedCertificate encoded;
  GByteArray* raw_der = nullptr;
  char* raw_pem = nullptr;
  // g_object_get returns a new reference and a new string, which the two owners below release.
  // Either may be null, leaving that encoding empty.
  g_object_get(certificate, "certificate", &raw_der, "certificate-pem",
               &raw_pem, nullptr);
  GUniquePtr<GByteArray> der(raw_der);
  GUniqueChars pem(raw_pem);
  if (der)
    encoded.der.assign(reinterpret_cast<const char*>(der->data), der->len);
  if (pem)
    encoded.pem = pem.get();
  return encoded;
}

}  // namespace

// static
CefRefPtr<X509CertificateImpl> X509CertificateImpl::Create(
    std::vector<EncodedCertificate> chain) {
  if (chain.empty())
    return nullptr;
  CefRefPtr<X509CertificateImpl> certificate =
      new X509CertificateImpl(std::move(chain));
  return certificate->Parse() ? certificate : nullptr;
}

// static
CefRefPtr<X509CertificateImpl> X509CertificateImpl::FromTls(
    GTlsCertificate* certificate) {
  std::vector<EncodedCertificate> chain;
  // The issuer is borrowed from the certificate before it, so nothing is released here. The limit
  // counts the certificate itself: 16 entries are it and at most 15 issuers. A null certificate
  // leaves the chain empty, and Create returns null.
  for (GTlsCertificate* link = certificate;
       link && chain.size() < kMaxChainLength;
       link = g_tls_certificate_get_issuer(link)) {
    chain.push_back(EncodingsOf(link));
  }
  return Create(std::move(chain));
}

X509CertificateImpl::X509CertificateImpl(std::vector<EncodedCertificate> chain)
    : chain_(std::move(chain)) {}

X509CertificateImpl::~X509CertificateImpl() = default;

bool X509CertificateImpl::Parse() {
  const std::string& der = chain_.front().der;
  // d2i_X509 moves the pointer it is given past the bytes it read, hence a separate cursor.
  const unsigned char* cursor =
      reinterpret_cast<const unsigned char*>(der.data());
  X509Ptr parsed(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())));
  if (!parsed)
    return false;
  // Both names belong to the parsed certificate and go away with it; PrincipalOf copies their
  // text.
  subject_ = PrincipalOf(X509_get_subject_name(parsed.get()));
  issuer_ = PrincipalOf(X509_get_issuer_name(parsed.get()));
  const ASN1_INTEGER* serial = X509_get0_serialNumber(parsed.get());
  if (serial) {
    // These are the integer's magnitude bytes, most significant first, without the leading zero
    // DER adds when the top bit is set: serial 128 is the single byte 0x80.
    serial_.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(serial)),
                   static_cast<size_t>(ASN1_STRING_length(serial)));
  }
  valid_start_ = BaseTimeOf(X509_get0_notBefore(parsed.get()));
  valid_expiry_ = BaseTimeOf(X509_get0_notAfter(parsed.get()));
  return true;
}

CefRefPtr<CefX509CertPrincipal> X509CertificateImpl::GetSubject() {
  return subject_;
}

CefRefPtr<CefX509CertPrincipal> X509CertificateImpl::GetIssuer() {
  return issuer_;
}

CefRefPtr<CefBinaryValue> X509CertificateImpl::GetSerialNumber() {
  return BinaryOf(serial_);
}

CefBaseTime X509CertificateImpl::GetValidStart() {
  return valid_start_;
}

CefBaseTime X509CertificateImpl::GetValidExpiry() {
  return valid_expiry_;
}

CefRefPtr<CefBinaryValue> X509CertificateImpl::GetDEREncoded() {
  return BinaryOf(chain_.front().der);
}

CefRefPtr<CefBinaryValue> X509CertificateImpl::GetPEMEncoded() {
  return BinaryOf(chain_.front().pem);
}

size_t X509CertificateImpl::GetIssuerChainSize() {
  // Leaves out the certificate itself: a chain of 3 reports 2. The subtraction cannot wrap, as the
  // chain has at least one entry.
  return chain_.size() - 1;
}

void X509CertificateImpl::GetDEREncodedIssuerChain(
    IssuerChainBinaryList& chain) {
  chain.clear();
  // Starts at 1 to skip the certificate itself. An issuer lacking one encoding still takes its
  // place, so an index means the same issuer in the DER and PEM lists.
  for (size_t i = 1; i < chain_.size(); ++i)
    chain.push_back(BinaryOf(chain_[i].der));
}

void X509CertificateImpl::GetPEMEncodedIssuerChain(
    IssuerChainBinaryList& chain) {
  chain.clear();
  for (size_t i = 1; i < chain_.size(); ++i)
    chain.push_back(BinaryOf(chain_[i].pem));
}

}  // namespace platform
