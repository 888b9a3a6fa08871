/*
 * Answers server and proxy challenges from the settings, and client certificate requests from the
 * command line. The two paths share no state. Each reports through its return value whether it
 * took the question, and runs the callback, if at all, before returning.
 */
#include "handler/auth_credentials.h"

#include "bridge/trusted_origin.h"
#include "diagnostics/file_logger.h"
#include "util/app_settings.h"

namespace client {

namespace {

constexpr char kSslClientCertificateSwitch[] = "ssl-client-certificate";

}  // namespace

bool AnswerAuthCredentials(bool is_proxy,
                           const std::string& origin_url,
                           CefRefPtr<CefAuthCallback> callback) {
  const AppSettings* settings = AppSettings::Get();
  const std::string user = settings->GetString(AppSettings::kProxyUser);
  const std::string password = settings->GetString(AppSettings::kProxyPassword);
  // One of the two is enough: a user with an empty password is still sent.
  if (user.empty() && password.empty())
    return false;
  if (!is_proxy) {
    // GetUrl comes first so that both sides of the comparison are results of OriginOf.
    const std::string configured =
        OriginOf(settings->GetUrl(AppSettings::kAuthServerHost));
    const std::string origin = OriginOf(origin_url);
    // Without the empty test, two empty origins would compare equal and the pair would be sent.
    if (configured.empty() || origin != configured) {
      TAVRI_LOG("challenge of %s not answered", origin_url.c_str());
      return false;
    }
  }
  callback->Continue(user, password);
  return true;
}

CefRefPtr<CefX509Certificate> FindClientCertificate(
    const std::string& name,
    const CefRequestHandler::X509CertificateList& certificates) {
  // An empty name would otherwise match a certificate whose display name is empty.
  if (name.empty())
    return nullptr;
  for (const CefRefPtr<CefX509Certificate>& certificate : certificates) {
    // Null entries and certificates without a subject are passed over.
    CefRefPtr<CefX509CertPrincipal> subject =
        certificate ? certificate->GetSubject() : nullptr;
    if (subject && subject->GetDisplayName().ToString() == name)
      return certificate;
  }
  return nullptr;
}

bool SelectClientCertificate(
    CefRefPtr<CefCommandLine> command_line,
    const CefRequestHandler::X509CertificateList& certificates,
    CefRefPtr<CefSelectClientCertificateCallback> callback) {
  if (!command_line || !command_line->HasSwitch(kSslClientCertificateSwitch))
    return false;
  const std::string name =
      command_line->GetSwitchValue(kSslClientCertificateSwitch).ToString();
  if (name.empty()) {
    // Selecting null continues the request without a certificate.
    callback->Select(nullptr);
    return true;
  }
  CefRefPtr<CefX509Certificate> selected =
      FindClientCertificate(name, certificates);
  // A name without a match leaves the question unanswered.
  if (selected)
    callback->Select(selected);
  return true;
}

}  // namespace client
