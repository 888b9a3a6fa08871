// A self-signed RSA certificate made at test time, so that no key material
// lives in the tree.
//
// Threading: any thread.
#ifndef TESTS_SUPPORT_SELF_SIGNED_CERTIFICATE_H_
#define TESTS_SUPPORT_SELF_SIGNED_CERTIFICATE_H_

#include <cstdint>
#include <string>

namespace test_support {

struct SelfSignedCertificate {
  std::string certificate_pem;
  std::string private_key_pem;
  // The DER of the certificate, for comparisons.
  std::string certificate_der;
};

struct CertificateRequest {
  std::string common_name = "127.0.0.1";
  std::string organization = "Solvenda Test Lab";
  std::string organization_unit;
  std::string country = "DE";
  int64_t serial = 4242;
  // Validity, in seconds from now.
  int64_t not_before = -3600;
  int64_t not_after = 24 * 3600;
};

// Empty fields when the certificate could not be made.
SelfSignedCertificate MakeSelfSignedCertificate(
    const CertificateRequest& request);

}  // namespace test_support

#endif  // TESTS_SUPPORT_SELF_SIGNED_CERTIFICATE_H_
