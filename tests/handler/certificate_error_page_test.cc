// A server certificate that fails verification in a client window: the
// load is never continued, and the window shows the error page with the
// certificate's details and the status names of its failure.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_message_loop_std.h"
#include "handler/client_handler_std.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/recording_handler_delegate.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/self_signed_certificate.h"
#include "tests/support/tls_test_server.h"
#include "util/app_settings.h"

namespace client {
namespace {

using test_support::RunUntil;

// The error page is loaded as a data URL, so the main frame's address tells it apart from the page
// that was asked for.
constexpr char kDataPagePrefix[] = "data:text/html;base64,";

class CertificateErrorPageTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    probe_.Route("/", test_support::Html("<html><body>probe</body></html>"));
    // The probe server comes before the settings because its host is the configured value, and the
    // settings are loaded before the handler is created.
    settings_ = std::make_unique<test_support::ScopedSettings>(
        AppSettings::kProbeHost, probe_.host());
    ASSERT_TRUE(settings_->loaded());
    handler_ = new ClientHandlerStd(&delegate_, false, "");
  }

  // Also runs after a skipped SetUp, when the handler was never created; hence the null check. The
  // browser closes before the handler lets go of the delegate.
  void TearDown() override {
    EXPECT_TRUE(delegate_.CloseAndWait(browser_));
    if (handler_)
      handler_->DetachDelegate();
  }

  // The rfind from position 0 is a prefix test. Both conditions are needed: the address can
  // already be the data URL while the document is still loading, and its text would be incomplete.
  bool OpenAndWaitForErrorPage(const std::string& url) {
    browser_ = test_support::CreateTestBrowser(url, handler_);
    return browser_ && RunUntil([&] {
             return browser_->GetMainFrame()->GetURL().ToString().rfind(
                        kDataPagePrefix, 0) == 0 &&
                    !browser_->IsLoading();
           });
  }

  // A failed evaluation becomes an empty string, which matches none of the expected values and so
  // shows up as a failure.
  std::string Evaluate(const std::string& script) {
    return test_support::EvaluateInMainFrame(browser_, script).value_or("");
  }

  // Members are destroyed in reverse order, so the loop outlives the browser and handler
  // references, and the probe server outlives the settings that name it.
  MainMessageLoopStd main_loop_;
  test_support::FakeHttpServer probe_;
  std::unique_ptr<test_support::ScopedSettings> settings_;
  test_support::RecordingHandlerDelegate delegate_;
  CefRefPtr<ClientHandlerStd> handler_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(CertificateErrorPageTest, SelfSignedServerShowsTheCertificateDetails) {
  test_support::CertificateRequest request;
  // The angle brackets make the subject look like an HTML element, which shows whether the error
  // page escapes it.
  request.common_name = "Lab <Server>";
  const test_support::SelfSignedCertificate certificate =
      test_support::MakeSelfSignedCertificate(request);
  ASSERT_FALSE(certificate.certificate_pem.empty());
  test_support::TlsTestServer server(certificate,
                                     "<html><body>secret page</body></html>");
  ASSERT_TRUE(server.running());
  const std::string url = server.url("/lesson");

  ASSERT_TRUE(OpenAndWaitForErrorPage(url));
  const std::string text = Evaluate("document.body.innerText");
  EXPECT_EQ(text.find("secret page"), std::string::npos) << text;
  EXPECT_NE(text.find("URL: " + url), std::string::npos) << text;
  // The page gives a single error code, here the one for a name mismatch, although the status cell
  // checked below lists two failures.
  EXPECT_NE(text.find("(-200)"), std::string::npos) << text;
  EXPECT_NE(text.find("X.509 Certificate Information:"), std::string::npos)
      << text;
  // The certificate names neither the address nor a trusted issuer.
  EXPECT_EQ(Evaluate("document.querySelectorAll('td')[1].innerHTML"),
            "\"CERT_STATUS_COMMON_NAME_INVALID<br>"
            "CERT_STATUS_AUTHORITY_INVALID<br>\"");
  // The subject stays text: the server's markup makes no element.
  EXPECT_EQ(Evaluate("document.querySelectorAll('td')[3].textContent"),
            "\"Lab <Server>\"");
  EXPECT_EQ(Evaluate("document.querySelectorAll('server').length"), "0");
  // Never continued: the page itself was not fetched over the connection.
  EXPECT_EQ(server.requests(), 0);
}

TEST_F(CertificateErrorPageTest, ExpiredCertificateListsItsStatusNames) {
  test_support::CertificateRequest request;
  // Both offsets are in seconds from now and negative: the validity began 48 hours ago and ended
  // 24 hours ago. The common name keeps its default, and the expected list has no name failure.
  request.not_before = -48 * 3600;
  request.not_after = -24 * 3600;
  const test_support::SelfSignedCertificate certificate =
      test_support::MakeSelfSignedCertificate(request);
  ASSERT_FALSE(certificate.certificate_pem.empty());
  test_support::TlsTestServer server(certificate, "<html></html>");
  ASSERT_TRUE(server.running());

  ASSERT_TRUE(OpenAndWaitForErrorPage(server.url("/")));
  // The table's order: the date before the authority.
  EXPECT_EQ(Evaluate("document.querySelectorAll('td')[1].innerHTML"),
            "\"CERT_STATUS_DATE_INVALID<br>"
            "CERT_STATUS_AUTHORITY_INVALID<br>\"");
  // The code is that of the untrusted issuer, although the date failure stands first in the list,
  // so the order of the names does not tell which code is shown.
  EXPECT_NE(Evaluate("document.body.innerText").find("(-202)"),
            std::string::npos);
}

}  // namespace
}  // namespace client
