/*
 * Starts a TLS server with the given certificate, opens a browser on it and takes the certificate
 * out of the first question the engine asks about it.
 */
#include "tests/support/served_certificate.h"

#include "tests/support/browser_test_env.h"
#include "tests/support/feature_test_client.h"
#include "tests/support/tls_test_server.h"

namespace test_support {

CefRefPtr<CefX509Certificate> ServeCertificate(
    const SelfSignedCertificate& certificate) {
  if (certificate.certificate_pem.empty())
    return nullptr;
  TlsTestServer server(certificate, "<html></html>");
  if (!server.running())
    return nullptr;
  CefRefPtr<FeatureTestClient> client = new FeatureTestClient();
  // Declined: the question is all that is needed.
  client->take_certificate_errors = false;
  if (!CreateFeatureBrowser(server.url("/"), client))
    return nullptr;
  CefRefPtr<CefX509Certificate> x509;
  // If no question comes, x509 stays null and the browser is still closed below.
  if (RunUntil([&] { return !client->certificate_questions.empty(); }))
    x509 = client->certificate_questions[0].info->GetX509Certificate();
  // The server is destroyed only on return, so it is still there while the browser closes.
  CloseFeatureBrowsers(client);
  return x509;
}

}  // namespace test_support
