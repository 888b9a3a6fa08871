// HTML fragments that describe a server certificate and the security of a
// page's connection, for the certificate error page and the SSL information
// window, with the names of the status bits they list.
//
// Threading: any thread.
#ifndef HANDLER_CERTIFICATE_INFORMATION_H_
#define HANDLER_CERTIFICATE_INFORMATION_H_

#include <string>
#include <string_view>

#include "include/cef_ssl_info.h"
#include "include/cef_ssl_status.h"
#include "include/cef_time.h"
#include "include/cef_values.h"
#include "include/cef_x509_certificate.h"

namespace client {

// Each named bit of |status| that is set, in table order, as its name
// followed by "<br/>"; "&nbsp;" when no named bit is set.
std::string CertStatusNames(cef_cert_status_t status);
// The name of |version|; empty for a value without one.
std::string_view SSLVersionName(cef_ssl_version_t version);
// "SSL_CONTENT_NORMAL_CONTENT" for 0, else the set bits' names as
// CertStatusNames lists them.
std::string ContentStatusNames(cef_ssl_content_status_t status);

// A table of the certificate's fields, its status when not 0, and the Base64
// of every encoding of it and of its issuer chain. The subject and issuer
// names are escaped: they come from the server.
std::string GetCertificateInformation(CefRefPtr<CefX509Certificate> cert,
                                      cef_cert_status_t certstatus);
// "January 5, 2026 07:03:09" (UTC); "Unspecified" for the Unix epoch;
// "Invalid" when the time has no calendar date.
std::string GetTimeString(const CefBaseTime& value);
// The Base64 text of the bytes; empty for a null value.
std::string GetBinaryString(CefRefPtr<CefBinaryValue> value);

// The whole "SSL Information" page of a page loaded from |url| over a
// connection described by |status| (not null).
std::string BuildSSLInformationPage(const std::string& url,
                                    CefRefPtr<CefSSLStatus> status);

}  // namespace client

#endif  // HANDLER_CERTIFICATE_INFORMATION_H_
