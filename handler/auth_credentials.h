// The answers to a page load's authentication questions: credentials for a
// proxy or for the one configured server origin (the "proxyUser",
// "proxyPassword" and "authServerHost" settings), and the client
// certificate named by the "ssl-client-certificate" switch.
//
// Threading: any thread (the settings are read under their own lock).
#ifndef HANDLER_AUTH_CREDENTIALS_H_
#define HANDLER_AUTH_CREDENTIALS_H_

#include <string>

#include "include/cef_command_line.h"
#include "include/cef_request_handler.h"
#include "include/cef_urlrequest.h"

namespace client {

// Continues |callback| with the configured pair and returns true for a
// proxy challenge, or for a server challenge whose origin |origin_url|
// ("scheme://host[:port]/") is exactly the configured one: same scheme,
// host and port. A bare host in "authServerHost" means https on its
// default port, so the pair goes over plain http only where the setting
// names http. False (the challenge is cancelled) for every other, and for
// all while no pair is configured.
bool AnswerAuthCredentials(bool is_proxy,
                           const std::string& origin_url,
                           CefRefPtr<CefAuthCallback> callback);

// The first of |certificates| whose subject display name is |name|
// exactly; null for an empty name or when none matches.
CefRefPtr<CefX509Certificate> FindClientCertificate(
    const std::string& name,
    const CefRequestHandler::X509CertificateList& certificates);

// The client certificate answer for |command_line|: false (the engine's
// default) without the "ssl-client-certificate" switch; with an empty value
// Select(none); otherwise Select of the first certificate whose subject
// display name is the value, or no answer at all when none is. True with
// the switch.
bool SelectClientCertificate(
    CefRefPtr<CefCommandLine> command_line,
    const CefRequestHandler::X509CertificateList& certificates,
    CefRefPtr<CefSelectClientCertificateCallback> callback);

}  // namespace client

#endif  // HANDLER_AUTH_CREDENTIALS_H_
