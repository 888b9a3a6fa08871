/*
 * Turns a connection's SSL status and its certificate into HTML by plain string building.
 * BuildSSLInformationPage writes a table about the connection and, when the status holds a
 * certificate, appends the table from GetCertificateInformation, which can also be asked for
 * alone. PrincipalName, GetBinaryString and ServerRow return an empty string for a missing value,
 * which leaves an empty cell or no row instead of failing. The constant name tables are the only
 * data the calls share, so no call depends on an earlier one.
 */
#include "handler/certificate_information.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "include/cef_parser.h"
#include "util/html_escape.h"

namespace client {

namespace {

struct BitName {
  uint32_t bit;
  const char* name;
};

// The order here is the order of the names in the output. The array size must match the number of
// entries: spare entries would hold bit 0 and a null name, which BitNames never matches, and too
// small a size does not compile.
constexpr std::array<BitName, 17> kCertStatusNames = {{
    {CERT_STATUS_COMMON_NAME_INVALID, "CERT_STATUS_COMMON_NAME_INVALID"},
    {CERT_STATUS_DATE_INVALID, "CERT_STATUS_DATE_INVALID"},
    {CERT_STATUS_AUTHORITY_INVALID, "CERT_STATUS_AUTHORITY_INVALID"},
    {CERT_STATUS_NO_REVOCATION_MECHANISM,
     "CERT_STATUS_NO_REVOCATION_MECHANISM"},
    {CERT_STATUS_UNABLE_TO_CHECK_REVOCATION,
     "CERT_STATUS_UNABLE_TO_CHECK_REVOCATION"},
    {CERT_STATUS_REVOKED, "CERT_STATUS_REVOKED"},
    {CERT_STATUS_INVALID, "CERT_STATUS_INVALID"},
    {CERT_STATUS_WEAK_SIGNATURE_ALGORITHM,
     "CERT_STATUS_WEAK_SIGNATURE_ALGORITHM"},
    {CERT_STATUS_NON_UNIQUE_NAME, "CERT_STATUS_NON_UNIQUE_NAME"},
    {CERT_STATUS_WEAK_KEY, "CERT_STATUS_WEAK_KEY"},
    {CERT_STATUS_PINNED_KEY_MISSING, "CERT_STATUS_PINNED_KEY_MISSING"},
    {CERT_STATUS_NAME_CONSTRAINT_VIOLATION,
     "CERT_STATUS_NAME_CONSTRAINT_VIOLATION"},
    {CERT_STATUS_VALIDITY_TOO_LONG, "CERT_STATUS_VALIDITY_TOO_LONG"},
    {CERT_STATUS_IS_EV, "CERT_STATUS_IS_EV"},
    {CERT_STATUS_REV_CHECKING_ENABLED, "CERT_STATUS_REV_CHECKING_ENABLED"},
    {CERT_STATUS_SHA1_SIGNATURE_PRESENT, "CERT_STATUS_SHA1_SIGNATURE_PRESENT"},
    {CERT_STATUS_CT_COMPLIANCE_FAILED, "CERT_STATUS_CT_COMPLIANCE_FAILED"},
}};

constexpr std::array<BitName, 2> kContentStatusNames = {{
    {SSL_CONTENT_DISPLAYED_INSECURE_CONTENT,
     "SSL_CONTENT_DISPLAYED_INSECURE_CONTENT"},
    {SSL_CONTENT_RAN_INSECURE_CONTENT, "SSL_CONTENT_RAN_INSECURE_CONTENT"},
}};

// Indexed by the numeric value of cef_ssl_version_t, so the order must follow that enum: value 5
// gives "SSL_CONNECTION_VERSION_TLS1_2".
constexpr std::array<const char*, 8> kSSLVersionNames = {
    "SSL_CONNECTION_VERSION_UNKNOWN", "SSL_CONNECTION_VERSION_SSL2",
    "SSL_CONNECTION_VERSION_SSL3",    "SSL_CONNECTION_VERSION_TLS1",
    "SSL_CONNECTION_VERSION_TLS1_1",  "SSL_CONNECTION_VERSION_TLS1_2",
    "SSL_CONNECTION_VERSION_TLS1_3",  "SSL_CONNECTION_VERSION_QUIC",
};

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

constexpr char kEncodedCellStart[] =
    "<td style=\"max-width:800px;overflow:scroll;\">";

// Walks the table rather than the bits, so a bit of |status| that the table lacks is dropped
// without a trace. Two matches give two names with a break after each, the last one included.
template <size_t N>
std::string BitNames(const std::array<BitName, N>& table, uint32_t status) {
  std::string names;
  for (const BitName& entry : table) {
    if (status & entry.bit) {
      names += entry.name;
      names += "<br/>";
    }
  }
  return names.empty() ? "&nbsp;" : names;
}

// The display name is text out of the certificate and lands directly inside a table cell, so it is
// escaped here, before GetCertificateInformation joins it to the markup.
std::string PrincipalName(CefRefPtr<CefX509CertPrincipal> principal) {
  if (!principal)
    return std::string();
  return tavri_util::HtmlEscape(principal->GetDisplayName().ToString());
}

// The certificate's own encoding first, then its issuers'.
CefX509Certificate::IssuerChainBinaryList EncodingList(
    CefRefPtr<CefBinaryValue> own,
    CefX509Certificate::IssuerChainBinaryList chain) {
  // |own| is added even when it is null, so the list is never empty and index 0 stands for the
  // certificate itself; its issuers start at index 1.
  CefX509Certificate::IssuerChainBinaryList list;
  list.reserve(chain.size() + 1);
  list.push_back(std::move(own));
  for (auto& value : chain)
    list.push_back(std::move(value));
  return list;
}

std::string EncodingRows(CefRefPtr<CefX509Certificate> cert) {
  CefX509Certificate::IssuerChainBinaryList der_chain;
  CefX509Certificate::IssuerChainBinaryList pem_chain;
  cert->GetDEREncodedIssuerChain(der_chain);
  cert->GetPEMEncodedIssuerChain(pem_chain);
  const auto der = EncodingList(cert->GetDEREncoded(), std::move(der_chain));
  const auto pem = EncodingList(cert->GetPEMEncoded(), std::move(pem_chain));
  std::string rows;
  // DER and PEM forms are paired by index, and the DER list sets the count: a certificate with two
  // issuers gives three passes and six rows. A shorter PEM list yields empty cells through the
  // null value, and surplus PEM entries are not shown.
  for (size_t i = 0; i < der.size(); ++i) {
    rows += std::string("<tr><td>DER Encoded*</td>") + kEncodedCellStart +
            GetBinaryString(der[i]) + "</td></tr>";
    rows += std::string("<tr><td>PEM Encoded*</td>") + kEncodedCellStart +
            GetBinaryString(i < pem.size() ? pem[i] : nullptr) + "</td></tr>";
  }
  return rows;
}

std::string ServerRow(const std::string& url) {
  CefURLParts parts;
  // A URL that does not parse drops the whole row. The port is added only when the parsed parts
  // hold one: host "localhost" with port "8443" gives "localhost:8443".
  if (!CefParseURL(url, parts))
    return std::string();
  std::string server = parts.host.ToString();
  const std::string port = parts.port.ToString();
  if (!port.empty())
    server += ":" + port;
  return "<tr><td>Server</td><td>" + server + "</td></tr>";
}

}  // namespace

std::string CertStatusNames(cef_cert_status_t status) {
  return BitNames(kCertStatusNames, static_cast<uint32_t>(status));
}

std::string_view SSLVersionName(cef_ssl_version_t version) {
  const auto index = static_cast<int>(version);
  // The range is checked on the signed value, before the cast to size_t would turn a negative one
  // into a huge index. The returned view points at a string literal, so it stays valid for the
  // life of the program.
  if (index < 0 || index >= static_cast<int>(kSSLVersionNames.size()))
    return std::string_view();
  return kSSLVersionNames[static_cast<size_t>(index)];
}

std::string ContentStatusNames(cef_ssl_content_status_t status) {
  // The normal state has no bit of its own, so BitNames could not find it and would return the
  // blank placeholder.
  if (status == SSL_CONTENT_NORMAL_CONTENT)
    return "SSL_CONTENT_NORMAL_CONTENT";
  return BitNames(kContentStatusNames, static_cast<uint32_t>(status));
}

std::string GetCertificateInformation(CefRefPtr<CefX509Certificate> cert,
                                      cef_cert_status_t certstatus) {
  std::string html =
      "<h3>X.509 Certificate Information:</h3>"
      "<table border=1><tr><th>Field</th><th>Value</th></tr>";
  // A status that is set but has no named bit still gets its row, with the blank placeholder as
  // its value.
  if (certstatus != CERT_STATUS_NONE) {
    html +=
        "<tr><td>Status</td><td>" + CertStatusNames(certstatus) + "</td></tr>";
  }
  // A null certificate is accepted: the table then has its header and, if set, the status row.
  if (cert) {
    html += "<tr><td>Subject</td><td>" + PrincipalName(cert->GetSubject()) +
            "</td></tr><tr><td>Issuer</td><td>" +
            PrincipalName(cert->GetIssuer()) +
            "</td></tr><tr><td>Serial #*</td><td>" +
            GetBinaryString(cert->GetSerialNumber()) + "</td></tr>";
    html += "<tr><td>Valid Start</td><td>" +
            GetTimeString(cert->GetValidStart()) +
            "</td></tr><tr><td>Valid Expiry</td><td>" +
            GetTimeString(cert->GetValidExpiry()) + "</td></tr>";
    html += EncodingRows(cert);
  }
  html += "</table> * Displayed value is base64 encoded.";
  return html;
}

std::string GetTimeString(const CefBaseTime& value) {
  const int64_t seconds = cef_basetime_to_timet(value);
  cef_time_t time = {};
  if (!cef_time_from_timet(seconds, &time))
    return "Invalid";
  // Tested after the conversion, so that a failed conversion is reported as "Invalid" first. The
  // comparison is on whole seconds.
  if (seconds == 0)
    return "Unspecified";
  char clock[16];
  std::snprintf(clock, sizeof(clock), "%02d:%02d:%02d", time.hour, time.minute,
                time.second);
  // The month counts from 1 and the table from 0, so December, 12, reads index 11. The day is not
  // padded while the clock parts are: hour 7, minute 3, second 9 become "07:03:09".
  return std::string(kMonthNames[static_cast<size_t>(time.month - 1)]) + " " +
         std::to_string(time.day_of_month) + ", " + std::to_string(time.year) +
         " " + clock;
}

std::string GetBinaryString(CefRefPtr<CefBinaryValue> value) {
  if (!value || value->GetSize() == 0)
    return std::string();
  // The raw pointer belongs to |value|, which this call's reference keeps alive until the text has
  // been built. The bytes 1, 2, 3 give "AQID".
  return CefBase64Encode(value->GetRawData(), value->GetSize()).ToString();
}

std::string BuildSSLInformationPage(const std::string& url,
                                    CefRefPtr<CefSSLStatus> status) {
  std::string html =
      "<html><head><title>SSL Information</title></head>"
      "<body bgcolor=\"white\"><h3>SSL Connection</h3>"
      "<table border=1><tr><th>Field</th><th>Value</th></tr>";
  html += ServerRow(url);
  // The view is copied into a std::string because it is joined with operator+; a version without a
  // name leaves the cell empty.
  html += "<tr><td>SSL Version</td><td>" +
          std::string(SSLVersionName(status->GetSSLVersion())) + "</td></tr>";
  html += "<tr><td>Content Status</td><td>" +
          ContentStatusNames(status->GetContentStatus()) + "</td></tr>";
  html += "</table>";
  // The certificate status is shown only inside the certificate's table, so without a certificate
  // it does not appear on the page at all.
  CefRefPtr<CefX509Certificate> cert = status->GetX509Certificate();
  if (cert)
    html += GetCertificateInformation(cert, status->GetCertStatus());
  html += "</body></html>";
  return html;
}

}  // namespace client
