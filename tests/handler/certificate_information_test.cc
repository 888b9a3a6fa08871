// The HTML that describes a server certificate and a page's connection:
// status names, escaped principal names, the Base64 encodings and the time
// strings, with certificates served by a real TLS server.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "handler/certificate_information.h"
#include "include/cef_parser.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/self_signed_certificate.h"
#include "tests/support/served_certificate.h"

namespace client {
namespace {

using test_support::CertificateRequest;

// Compares what the certificate page helpers print with values the tests know in advance. A test
// fills a CertificateRequest, and ServeCertificate turns it into both the bytes that were made and
// the CefX509Certificate that came back, so the HTML built from the second can be checked against
// the first. Tests that need a served certificate use the fixture, which requires the browser
// layer. The others pass enum values, times or bytes straight to the helpers and need no set-up.
struct ServedCertificate {
  test_support::SelfSignedCertificate made;
  CefRefPtr<CefX509Certificate> x509;
};

// The qualified call below goes to the helper in test_support, not back to this function. The x509
// member can come back null, so callers assert it before use.
ServedCertificate ServeCertificate(const CertificateRequest& request) {
  ServedCertificate served;
  served.made = test_support::MakeSelfSignedCertificate(request);
  served.x509 = test_support::ServeCertificate(served.made);
  return served;
}

// The length is passed explicitly, so zero bytes inside a DER encoding do not cut the input short.
std::string Base64(const std::string& bytes) {
  return CefBase64Encode(bytes.data(), bytes.size()).ToString();
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class CertificateInformationTest : public testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so without a display these tests count as
  // skipped, not failed.
  void SetUp() override {
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
  }
};

TEST_F(CertificateInformationTest, DescribesTheServedCertificate) {
  CertificateRequest request;
  // The serial is the two bytes 01 02, which Base64 turns into "AQI=", the text expected in the
  // serial row.
  request.serial = 0x0102;
  ServedCertificate served = ServeCertificate(request);
  ASSERT_TRUE(served.x509);

  const std::string html = GetCertificateInformation(
      served.x509,
      static_cast<cef_cert_status_t>(CERT_STATUS_COMMON_NAME_INVALID |
                                     CERT_STATUS_AUTHORITY_INVALID));
  // With a start position of 0, rfind can only match at the very beginning, so this is a prefix
  // check. The expected text stops where the first date begins, because the dates are not fixed by
  // the request.
  EXPECT_EQ(html.rfind("<h3>X.509 Certificate Information:</h3><table "
                       "border=1><tr><th>Field</th><th>Value</th></tr>"
                       "<tr><td>Status</td><td>"
                       "CERT_STATUS_COMMON_NAME_INVALID<br/>"
                       "CERT_STATUS_AUTHORITY_INVALID<br/></td></tr>"
                       "<tr><td>Subject</td><td>127.0.0.1</td></tr>"
                       "<tr><td>Issuer</td><td>127.0.0.1</td></tr>"
                       "<tr><td>Serial #*</td><td>AQI=</td></tr>"
                       "<tr><td>Valid Start</td><td>",
                       0),
            0u)
      << html;
  EXPECT_TRUE(Contains(html,
                       "<tr><td>DER Encoded*</td><td style=\"max-width:800px;"
                       "overflow:scroll;\">" +
                           Base64(served.made.certificate_der) + "</td></tr>"));
  // PEM is already text with Base64 inside; this row encodes that whole text once more, header
  // lines and line ends included, so it must match the made PEM byte for byte.
  EXPECT_TRUE(Contains(html,
                       "<tr><td>PEM Encoded*</td><td style=\"max-width:800px;"
                       "overflow:scroll;\">" +
                           Base64(served.made.certificate_pem) + "</td></tr>"))
      << html;
  const std::string end = "</table> * Displayed value is base64 encoded.";
  EXPECT_EQ(html.substr(html.size() - end.size()), end);
  EXPECT_EQ(GetBinaryString(served.x509->GetSerialNumber()), "AQI=");
}

TEST_F(CertificateInformationTest, StatusRowAndEscapedNames) {
  CertificateRequest request;
  // The name holds the four characters <, >, & and ", each of which needs escaping in HTML.
  request.common_name = "<b>Lab & \"Co\"</b>";
  ServedCertificate served = ServeCertificate(request);
  ASSERT_TRUE(served.x509);

  struct Case {
    uint32_t status;
    const char* row;  // null: no Status row
  };
  // Zero leaves the row out, while a status with only an unnamed bit (0x8) keeps the row with a
  // blank cell. In the third case the bits 0x2 and 0x100000 give names and the same 0x8 adds
  // nothing.
  const Case kCases[] = {
      {0, nullptr},
      {0x8, "<tr><td>Status</td><td>&nbsp;</td></tr>"},
      {0x2 | 0x100000 | 0x8,
       "<tr><td>Status</td><td>CERT_STATUS_DATE_INVALID<br/>"
       "CERT_STATUS_CT_COMPLIANCE_FAILED<br/></td></tr>"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.status);
    const std::string html = GetCertificateInformation(
        served.x509, static_cast<cef_cert_status_t>(c.status));
    if (c.row)
      EXPECT_TRUE(Contains(html, c.row)) << html;
    else
      EXPECT_FALSE(Contains(html, "<td>Status</td>")) << html;
    // An ampersand produced by escaping must not be escaped again: "<b>" has to become
    // "&lt;b&gt;", not "&amp;lt;b&amp;gt;".
    EXPECT_TRUE(Contains(html,
                         "<tr><td>Subject</td><td>&lt;b&gt;Lab &amp; "
                         "&quot;Co&quot;&lt;/b&gt;</td></tr>"))
        << html;
    // The certificate is self-signed, so the issuer carries the same name; this catches a raw copy
    // there or in another row.
    EXPECT_FALSE(Contains(html, "<b>Lab"));
  }
}

TEST(CertificateNamesTest, StatusVersionAndContentNames) {
  EXPECT_EQ(CertStatusNames(static_cast<cef_cert_status_t>(0x1 | 0x4)),
            "CERT_STATUS_COMMON_NAME_INVALID<br/>"
            "CERT_STATUS_AUTHORITY_INVALID<br/>");
  // Two bits without names still give one blank cell, not two and not an empty string.
  EXPECT_EQ(CertStatusNames(static_cast<cef_cert_status_t>(0x200 | 0x1000)),
            "&nbsp;");
  EXPECT_EQ(SSLVersionName(SSL_CONNECTION_VERSION_UNKNOWN),
            "SSL_CONNECTION_VERSION_UNKNOWN");
  EXPECT_EQ(SSLVersionName(SSL_CONNECTION_VERSION_TLS1_3),
            "SSL_CONNECTION_VERSION_TLS1_3");
  EXPECT_EQ(SSLVersionName(SSL_CONNECTION_VERSION_QUIC),
            "SSL_CONNECTION_VERSION_QUIC");
  // A version without a name gives an empty string, unlike the two status functions, which fall
  // back to "&nbsp;".
  EXPECT_EQ(SSLVersionName(static_cast<cef_ssl_version_t>(8)), "");
  // The normal status stands alone without a trailing <br/>; the break follows names that come
  // from set bits, as in the next check.
  EXPECT_EQ(ContentStatusNames(SSL_CONTENT_NORMAL_CONTENT),
            "SSL_CONTENT_NORMAL_CONTENT");
  EXPECT_EQ(ContentStatusNames(static_cast<cef_ssl_content_status_t>(0x3)),
            "SSL_CONTENT_DISPLAYED_INSECURE_CONTENT<br/>"
            "SSL_CONTENT_RAN_INSECURE_CONTENT<br/>");
  EXPECT_EQ(ContentStatusNames(static_cast<cef_ssl_content_status_t>(0x4)),
            "&nbsp;");
}

TEST(CertificateTimeStringTest, Forms) {
  struct Case {
    int64_t unix_seconds;
    const char* text;
  };
  // Second 1767596589 shows that the day is not padded ("5") while hours, minutes and seconds are
  // ("07:03:09"). The other rows cover a leap day, the second before the Unix epoch and the last
  // second of a four-digit year. Only the epoch itself reads "Unspecified".
  const Case kCases[] = {
      {0, "Unspecified"},
      {1767596589, "January 5, 2026 07:03:09"},
      {951782400, "February 29, 2000 00:00:00"},
      {-1, "December 31, 1969 23:59:59"},
      {253402300799, "December 31, 9999 23:59:59"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.unix_seconds);
    EXPECT_EQ(GetTimeString(cef_basetime_from_timet(c.unix_seconds)), c.text);
  }
  // The engine's zero (1601) is a date, not the Unix epoch.
  EXPECT_EQ(GetTimeString(CefBaseTime{}), "January 1, 1601 00:00:00");
}

TEST(CertificateBinaryStringTest, Base64OfTheBytes) {
  // The bytes 00 01 FF encode to "AAH/" and the single 61 left over to "YQ==". The leading zero
  // byte would give an empty result if the data were treated as a C string.
  const char bytes[] = {'\0', '\x01', '\xff', 'a'};
  EXPECT_EQ(GetBinaryString(CefBinaryValue::Create(bytes, sizeof(bytes))),
            "AAH/YQ==");
  EXPECT_EQ(GetBinaryString(nullptr), "");
}

}  // namespace
}  // namespace client
