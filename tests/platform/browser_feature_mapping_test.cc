// Pure mappings of the browser layer: link click dispositions, certificate
// status bits, network addresses, and certificates read from their DER.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <string>

#include "src/glib/g_error_holder.h"
#include "src/glib/g_ref_ptr.h"
#include "include/cef_time.h"
#include "src/browser/cert_status_mapping.h"
#include "src/browser/link_click_disposition.h"
#include "src/browser/x509_certificate_impl.h"
#include "src/ipc/network_url.h"
#include "tests/support/self_signed_certificate.h"

namespace platform {
namespace {

// Button 2 behaves like button 1 with control held: both open a background tab, and adding shift
// brings that tab to the foreground. Shift alone with button 1 asks for a new window. The
// modifiers count for these two buttons; the rows with 3 and 0 stay in the current tab even with
// modifiers held.
TEST(LinkClickDispositionTest, ButtonsAndModifiersPickTheTarget) {
  struct Case {
    unsigned button;
    bool control;
    bool shift;
    cef_window_open_disposition_t expected;
  };
  const Case kCases[] = {
      {1, false, false, CEF_WOD_CURRENT_TAB},
      {2, false, false, CEF_WOD_NEW_BACKGROUND_TAB},
      {1, true, false, CEF_WOD_NEW_BACKGROUND_TAB},
      {1, false, true, CEF_WOD_NEW_WINDOW},
      {1, true, true, CEF_WOD_NEW_FOREGROUND_TAB},
      {2, false, true, CEF_WOD_NEW_FOREGROUND_TAB},
      {3, true, false, CEF_WOD_CURRENT_TAB},
      {0, true, true, CEF_WOD_CURRENT_TAB},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "button " << c.button << " ctrl "
                                    << c.control << " shift " << c.shift);
    EXPECT_EQ(DispositionForClick({c.button, c.control, c.shift}), c.expected);
  }
}

// The mapping is not one to one: a certificate that is not yet active and one that has expired
// share the date bit. Flags that are set together give the union of their bits, so no problem
// hides another.
TEST(CertStatusMappingTest, EveryFlagHasItsBit) {
  struct Case {
    // Plain int, so that a row can hold an OR of flags or a bit without a GTlsCertificateFlags
    // name; the cast happens at the call.
    int flags;
    int expected;
  };
  const Case kCases[] = {
      {0, CERT_STATUS_NONE},
      {G_TLS_CERTIFICATE_UNKNOWN_CA, CERT_STATUS_AUTHORITY_INVALID},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, CERT_STATUS_COMMON_NAME_INVALID},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, CERT_STATUS_DATE_INVALID},
      {G_TLS_CERTIFICATE_EXPIRED, CERT_STATUS_DATE_INVALID},
      {G_TLS_CERTIFICATE_REVOKED, CERT_STATUS_REVOKED},
      {G_TLS_CERTIFICATE_INSECURE, CERT_STATUS_WEAK_SIGNATURE_ALGORITHM},
      {G_TLS_CERTIFICATE_GENERIC_ERROR, CERT_STATUS_INVALID},
      {G_TLS_CERTIFICATE_UNKNOWN_CA | G_TLS_CERTIFICATE_BAD_IDENTITY,
       CERT_STATUS_AUTHORITY_INVALID | CERT_STATUS_COMMON_NAME_INVALID},
      // A flag the table does not know still marks the status invalid.
      {1 << 20, CERT_STATUS_INVALID},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(
        CertStatusFromTlsFlags(static_cast<GTlsCertificateFlags>(c.flags)),
        c.expected);
  }
}

// The scheme is compared as a whole and without regard to case: HTTPS counts, while httpx does not
// although it begins with http. Text without a scheme is no network address either.
TEST(NetworkUrlTest, OnlyNetworkSchemesCount) {
  EXPECT_TRUE(ipc::IsNetworkUrl("http://127.0.0.1/"));
  EXPECT_TRUE(ipc::IsNetworkUrl("HTTPS://example.test/x"));
  EXPECT_TRUE(ipc::IsNetworkUrl("ws://127.0.0.1:8080/socket"));
  EXPECT_TRUE(ipc::IsNetworkUrl("wss://127.0.0.1/"));
  EXPECT_FALSE(ipc::IsNetworkUrl("solvenda-internal://tests/page.html"));
  EXPECT_FALSE(ipc::IsNetworkUrl("data:text/html,hi"));
  EXPECT_FALSE(ipc::IsNetworkUrl("about:blank"));
  EXPECT_FALSE(ipc::IsNetworkUrl("httpx://host/"));
  EXPECT_FALSE(ipc::IsNetworkUrl("no scheme at all"));
}

TEST(X509CertificateTest, ReadsNamesSerialValidityAndEncodings) {
  test_support::CertificateRequest request;
  request.common_name = "server.test";
  request.organization = "Example Org";
  request.organization_unit = "Unit";
  request.country = "CH";
  // Two different bytes, so the check below shows both the length and the order of the serial
  // number: most significant byte first.
  request.serial = 0x1234;
  const test_support::SelfSignedCertificate made =
      test_support::MakeSelfSignedCertificate(request);
  ASSERT_FALSE(made.certificate_pem.empty());
  GErrorHolder error;
  // g_tls_certificate_new_from_pem returns a reference that the caller owns; Adopt takes it over
  // without adding another, which would leak the certificate. The -1 says that the text ends at
  // its terminating zero.
  GRefPtr<GTlsCertificate> tls =
      GRefPtr<GTlsCertificate>::Adopt(g_tls_certificate_new_from_pem(
          made.certificate_pem.c_str(), -1, error.out()));
  ASSERT_TRUE(tls) << error.message();

  CefRefPtr<X509CertificateImpl> cert = X509CertificateImpl::FromTls(tls.get());
  ASSERT_TRUE(cert);
  CefRefPtr<CefX509CertPrincipal> subject = cert->GetSubject();
  EXPECT_EQ(subject->GetDisplayName().ToString(), "server.test");
  EXPECT_EQ(subject->GetCommonName().ToString(), "server.test");
  EXPECT_EQ(subject->GetCountryName().ToString(), "CH");
  std::vector<CefString> names;
  subject->GetOrganizationNames(names);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].ToString(), "Example Org");
  // Reuses the vector that still holds the organization. The size of 1 expected next means that
  // the call replaces the contents and does not append to them.
  subject->GetOrganizationUnitNames(names);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].ToString(), "Unit");
  // The certificate is self-signed, so its issuer carries the same name as its subject.
  EXPECT_EQ(cert->GetIssuer()->GetCommonName().ToString(), "server.test");

  CefRefPtr<CefBinaryValue> serial = cert->GetSerialNumber();
  ASSERT_EQ(serial->GetSize(), 2u);
  const auto* bytes = static_cast<const unsigned char*>(serial->GetRawData());
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[1], 0x34);

  // Both ends are converted to whole seconds of time_t before they are compared with the present.
  const int64_t now = cef_basetime_to_timet(cef_basetime_now());
  const int64_t start = cef_basetime_to_timet(cert->GetValidStart());
  const int64_t expiry = cef_basetime_to_timet(cert->GetValidExpiry());
  EXPECT_LT(start, now);
  EXPECT_GT(expiry, now);
  // Compares the length of the validity period, which is the same whatever zero point the request
  // counts its times from.
  EXPECT_EQ(expiry - start, request.not_after - request.not_before);

  // DER is binary and may contain zero bytes, so the string is built with an explicit size;
  // without it the comparison could stop early.
  CefRefPtr<CefBinaryValue> der = cert->GetDEREncoded();
  EXPECT_EQ(
      std::string(static_cast<const char*>(der->GetRawData()), der->GetSize()),
      made.certificate_der);
  // Looks for the header alone, so line breaks in the PEM text do not matter to the check.
  EXPECT_NE(
      std::string(static_cast<const char*>(cert->GetPEMEncoded()->GetRawData()),
                  cert->GetPEMEncoded()->GetSize())
          .find("BEGIN CERTIFICATE"),
      std::string::npos);
  // The certificate itself is not counted among its issuers, so a lone self-signed one has a chain
  // of size 0.
  EXPECT_EQ(cert->GetIssuerChainSize(), 0u);
}

TEST(X509CertificateTest, DisplayNameFallsBackToTheOrganization) {
  test_support::CertificateRequest request;
  // The empty common name is what makes GetDisplayName turn to the organization; in the test
  // above, where both are set, the common name wins.
  request.common_name = "";
  request.organization = "Only Org";
  const test_support::SelfSignedCertificate made =
      test_support::MakeSelfSignedCertificate(request);
  // Takes a list of encodings, DER first and PEM second in each entry; here it has a single
  // certificate.
  CefRefPtr<X509CertificateImpl> cert = X509CertificateImpl::Create(
      {{made.certificate_der, made.certificate_pem}});
  ASSERT_TRUE(cert);
  EXPECT_EQ(cert->GetSubject()->GetDisplayName().ToString(), "Only Org");
}

// An empty list, bytes that do not parse and a null GTlsCertificate each give a null reference, so
// callers must check the result before using it.
TEST(X509CertificateTest, BytesThatAreNoCertificateGiveNone) {
  EXPECT_FALSE(X509CertificateImpl::Create({}));
  EXPECT_FALSE(X509CertificateImpl::Create({{"not a certificate", ""}}));
  EXPECT_FALSE(X509CertificateImpl::FromTls(nullptr));
}

}  // namespace
}  // namespace platform
