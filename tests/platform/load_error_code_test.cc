// Load failures of the web engine as the error numbers OnLoadError reports.
#include "src/browser/load_error_code.h"

#include <gtest/gtest.h>

#include <string>

#include "src/glib/g_unique_ptr.h"

namespace {

struct Case {
  const char* domain;
  int code;
  cef_errorcode_t expected;
};

TEST(LoadErrorCodeTest, MapsEngineAndNetworkErrors) {
  // The engine's error domains by the names its quarks are made from.
  const Case cases[] = {
      {"WebKitNetworkError", 302, ERR_ABORTED},  // cancelled
      {"WebKitNetworkError", 301, ERR_UNKNOWN_URL_SCHEME},
      {"WebKitPolicyError", 102, ERR_NONE},  // interrupted by policy change
      {"WebKitPolicyError", 103, ERR_UNSAFE_PORT},
      {"g-io-error-quark", G_IO_ERROR_CONNECTION_REFUSED,
       ERR_CONNECTION_REFUSED},
      {"g-io-error-quark", G_IO_ERROR_TIMED_OUT, ERR_TIMED_OUT},
      {"g-io-error-quark", G_IO_ERROR_CANCELLED, ERR_ABORTED},
      {"g-resolver-error-quark", G_RESOLVER_ERROR_NOT_FOUND,
       ERR_NAME_NOT_RESOLVED},
      {"some-other-domain", 1, ERR_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.domain) + " " + std::to_string(c.code));
    // A quark is one number per distinct string, so the domain name alone gives the same domain as
    // the engine's own errors. The message "x" plays no part in the mapping.
    GUniquePtr<GError> error(
        g_error_new_literal(g_quark_from_string(c.domain), c.code, "x"));
    EXPECT_EQ(platform::LoadErrorCode(error.get()), c.expected);
  }
  // No error object gives the same general failure as an unknown domain, so a caller may pass
  // null.
  EXPECT_EQ(platform::LoadErrorCode(nullptr), ERR_FAILED);
}

TEST(LoadErrorCodeTest, CertificateProblemsMapToCertificateErrors) {
  EXPECT_EQ(platform::CertificateErrorCode(G_TLS_CERTIFICATE_UNKNOWN_CA),
            ERR_CERT_AUTHORITY_INVALID);
  EXPECT_EQ(platform::CertificateErrorCode(G_TLS_CERTIFICATE_EXPIRED),
            ERR_CERT_DATE_INVALID);
  EXPECT_EQ(platform::CertificateErrorCode(G_TLS_CERTIFICATE_BAD_IDENTITY),
            ERR_CERT_COMMON_NAME_INVALID);
  // No exact code is required for a generic problem, only one from the certificate range. The
  // codes run downward: the first bound is the highest code and may be returned, while
  // ERR_CERT_END lies just past the lowest and may not.
  const cef_errorcode_t any =
      platform::CertificateErrorCode(G_TLS_CERTIFICATE_GENERIC_ERROR);
  EXPECT_LE(any, ERR_CERT_COMMON_NAME_INVALID);
  EXPECT_GT(any, ERR_CERT_END);
}

}  // namespace
