/*
 * Builds an X.509 certificate in memory with OpenSSL, signs it with its own fresh key and returns
 * it as PEM and DER, with the key as PEM. Names, dates, public key and extension must be filled in
 * before signing, because the signature covers them. The OpenSSL objects are held by unique_ptr,
 * so an early return frees them too.
 */
#include "tests/support/self_signed_certificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace test_support {
namespace {

struct Free {
  void operator()(X509* p) const { X509_free(p); }
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
  void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};

std::string BioText(BIO* bio) {
  char* data = nullptr;
  // data points into memory that the BIO still owns, so the text is copied out before the BIO is
  // freed.
  const long size = BIO_get_mem_data(bio, &data);
  return size > 0 ? std::string(data, static_cast<size_t>(size))
                  : std::string();
}

void AddEntry(X509_NAME* name, const char* field, const std::string& value) {
  if (value.empty())
    return;
  // The first -1 lets OpenSSL measure the string itself, the second appends after the entries
  // already there, and the 0 starts a new name component.
  X509_NAME_add_entry_by_txt(
      name, field, MBSTRING_UTF8,
      reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1, 0);
}

bool AddSubjectAltName(X509* cert, const std::string& common_name) {
  const std::string value = "IP:" + common_name;
  std::unique_ptr<X509_EXTENSION, Free> extension(X509V3_EXT_conf_nid(
      nullptr, nullptr, NID_subject_alt_name, value.c_str()));
  // X509_add_ext stores a copy, so the unique_ptr still has to free the original.
  return extension && X509_add_ext(cert, extension.get(), -1) == 1;
}

}  // namespace

SelfSignedCertificate MakeSelfSignedCertificate(
    const CertificateRequest& request) {
  std::unique_ptr<EVP_PKEY, Free> key(EVP_RSA_gen(2048));
  std::unique_ptr<X509, Free> cert(X509_new());
  if (!key || !cert)
    return {};
  // The field counts from zero: 2 means version 3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set_int64(X509_get_serialNumber(cert.get()), request.serial);
  // Both dates are offsets from now: the defaults, -3600 and 86400, give a certificate valid since
  // an hour ago and for 25 hours in all.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), request.not_before);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), request.not_after);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  AddEntry(name, "C", request.country);
  AddEntry(name, "O", request.organization);
  AddEntry(name, "OU", request.organization_unit);
  AddEntry(name, "CN", request.common_name);
  // An issuer equal to the subject makes the certificate self-issued. The name is copied, so this
  // must come after the last AddEntry().
  X509_set_issuer_name(cert.get(), name);
  // An IP-literal common name is only matched through the alternative name.
  if (request.common_name == "127.0.0.1" &&
      !AddSubjectAltName(cert.get(), request.common_name)) {
    return {};
  }
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0)
    return {};

  SelfSignedCertificate result;
  std::unique_ptr<BIO, Free> cert_bio(BIO_new(BIO_s_mem()));
  std::unique_ptr<BIO, Free> key_bio(BIO_new(BIO_s_mem()));
  if (!PEM_write_bio_X509(cert_bio.get(), cert.get()) ||
      !PEM_write_bio_PrivateKey(key_bio.get(), key.get(), nullptr, nullptr, 0,
                                nullptr, nullptr)) {
    return {};
  }
  result.certificate_pem = BioText(cert_bio.get());
  result.private_key_pem = BioText(key_bio.get());
  unsigned char* der = nullptr;
  // Since der is null, i2d_X509 allocates the buffer itself and leaves it to the caller to free.
  const int der_size = i2d_X509(cert.get(), &der);
  if (der_size > 0) {
    result.certificate_der.assign(reinterpret_cast<char*>(der),
                                  static_cast<size_t>(der_size));
    OPENSSL_free(der);
  }
  return result;
}

}  // namespace test_support
