// Server certificates that fail verification: the request handler's
// OnCertificateError, its answers, and the SSL status of the page after.

#include <gtest/gtest.h>

#include <memory>

#include "include/cef_ssl_status.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/feature_test_client.h"
#include "tests/support/self_signed_certificate.h"
#include "tests/support/tls_test_server.h"

namespace test_support {
namespace {

// Puts a browser in front of a local TLS server whose certificate is signed by no authority, and
// checks what the handler is told and what each answer does to the load. Every test gets a new
// certificate and a server that presents it. The client records questions, errors and finished
// loads, and the tests poll those records with RunUntil. A question that the client takes leaves
// the load undecided until its callback is used.
class CertificateErrorTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    CertificateRequest request;
    request.organization = "Certificate Test Org";
    certificate_ = MakeSelfSignedCertificate(request);
    ASSERT_FALSE(certificate_.certificate_pem.empty());
    server_ = std::make_unique<TlsTestServer>(
        certificate_, "<html><body>secure page</body></html>");
    ASSERT_TRUE(server_->running());
    client_ = new FeatureTestClient();
  }
  // Runs after a skipped or failed SetUp too, when client_ may still be null and there is nothing
  // to close.
  void TearDown() override {
    if (client_) {
      EXPECT_TRUE(CloseFeatureBrowsers(client_));
    }
  }

  SelfSignedCertificate certificate_;
  std::unique_ptr<TlsTestServer> server_;
  CefRefPtr<FeatureTestClient> client_;
};

TEST_F(CertificateErrorTest, SelfSignedCertificateIsAskedAboutAndContinues) {
  CefRefPtr<CefBrowser> browser =
      CreateFeatureBrowser(server_->url("/page"), client_);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(
      RunUntil([&] { return !client_->certificate_questions.empty(); }));
  // Refers into the client's vector, so it is used only up to the answer below, before a further
  // question could be appended and move the elements.
  const CertificateQuestion& question = client_->certificate_questions[0];
  EXPECT_EQ(question.error, ERR_CERT_AUTHORITY_INVALID);
  EXPECT_EQ(question.url, server_->url("/page"));
  ASSERT_TRUE(question.info);
  // The status is a set of bits; other errors may be flagged as well, so only this bit is tested.
  EXPECT_TRUE(question.info->GetCertStatus() & CERT_STATUS_AUTHORITY_INVALID);
  CefRefPtr<CefX509Certificate> x509 = question.info->GetX509Certificate();
  ASSERT_TRUE(x509);
  EXPECT_EQ(x509->GetSubject()->GetCommonName().ToString(), "127.0.0.1");
  EXPECT_EQ(x509->GetIssuer()->GetDisplayName().ToString(), "127.0.0.1");
  // The handler took the question: no failure is reported yet.
  EXPECT_TRUE(client_->load_errors.empty());

  question.callback->Continue();
  ASSERT_TRUE(RunUntil([&] { return client_->load_ends > 0; }));
  EXPECT_TRUE(client_->load_errors.empty());
  // The page came again with the exception in place, without a question.
  EXPECT_EQ(client_->certificate_questions.size(), 1u);
  CefRefPtr<CefNavigationEntry> entry =
      browser->GetHost()->GetVisibleNavigationEntry();
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->GetURL().ToString(), server_->url("/page"));
  CefRefPtr<CefSSLStatus> status = entry->GetSSLStatus();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->IsSecureConnection());
  ASSERT_TRUE(status->GetX509Certificate());
  CefRefPtr<CefBinaryValue> der = status->GetX509Certificate()->GetDEREncoded();
  // Compared with an explicit length, since DER is binary and may contain zero bytes.
  EXPECT_EQ(
      std::string(static_cast<const char*>(der->GetRawData()), der->GetSize()),
      certificate_.certificate_der);
}

TEST_F(CertificateErrorTest, CancelledOrDeclinedQuestionsFailTheLoad) {
  struct Case {
    const char* name;
    bool take;
  };
  // With take set, the client keeps the question and the test cancels it; without it, the handler
  // declines and the load must fail with no call to the callback.
  const Case kCases[] = {{"cancelled", true}, {"declined", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A client for each case, so that its counters and lists start empty; the fixture's own client
    // opens no browser here.
    CefRefPtr<FeatureTestClient> client = new FeatureTestClient();
    client->take_certificate_errors = c.take;
    CefRefPtr<CefBrowser> browser =
        CreateFeatureBrowser(server_->url("/page"), client);
    ASSERT_TRUE(browser);
    ASSERT_TRUE(
        RunUntil([&] { return !client->certificate_questions.empty(); }));
    if (c.take)
      client->certificate_questions[0].callback->Cancel();
    ASSERT_TRUE(RunUntil([&] { return !client->load_errors.empty(); }));
    EXPECT_EQ(client->load_errors[0], ERR_CERT_AUTHORITY_INVALID);
    EXPECT_EQ(client->load_ends, 0);
    EXPECT_TRUE(CloseFeatureBrowsers(client));
  }
}

}  // namespace
}  // namespace test_support
