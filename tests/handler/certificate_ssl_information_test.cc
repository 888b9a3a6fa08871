// The SSL information window of a page: a new root window whose page lists
// the server, the connection's version and content status and the
// certificate; nothing for a page that came over no connection.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "handler/client_handler_std.h"
#include "handler/root_window_manager.h"
#include "include/cef_parser.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/feature_test_client.h"
#include "tests/support/main_context_env.h"
#include "tests/support/recording_handler_delegate.h"
#include "tests/support/self_signed_certificate.h"
#include "tests/support/temp_home.h"
#include "tests/support/tls_test_server.h"

namespace client {
namespace {

using test_support::RunUntil;

constexpr char kDataPagePrefix[] = "data:text/html;base64,";

// The HTML of a "data:text/html;base64," address.
std::string DataPageHtml(const std::string& url) {
  if (url.rfind(kDataPagePrefix, 0) != 0)
    return std::string();
  const std::string decoded =
      CefURIDecode(url, false,
                   static_cast<cef_uri_unescape_rule_t>(
                       UU_NORMAL | UU_PATH_SEPARATORS |
                       UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS))
          .ToString();
  CefRefPtr<CefBinaryValue> bytes =
      CefBase64Decode(decoded.substr(sizeof(kDataPagePrefix) - 1));
  if (!bytes)
    return std::string();
  return std::string(static_cast<const char*>(bytes->GetRawData()),
                     bytes->GetSize());
}

// The browser layer here is the main context's, not the test layer's.
CefRefPtr<CefBrowser> CreateHiddenBrowser(const std::string& url,
                                          CefRefPtr<CefClient> client) {
  CefWindowInfo window_info;
  window_info.hidden = true;
  return CefBrowserHost::CreateBrowserSync(
      window_info, client, url, CefBrowserSettings(), nullptr, nullptr);
}

// A process of its own that starts the browser layer through the main
// context, so that the root window manager makes the window.
class SSLInformationTest : public testing::Test {
 protected:
  void SetUp() override {
    env_ = std::make_unique<test_support::MainContextEnv>();
    if (!env_->initialized())
      GTEST_SKIP() << "no display";
    manager_ = env_->manager();
    ASSERT_TRUE(manager_);
    certificate_ = test_support::MakeSelfSignedCertificate({});
    ASSERT_FALSE(certificate_.certificate_pem.empty());
    server_ = std::make_unique<test_support::TlsTestServer>(
        certificate_, "<html><body>secure page</body></html>");
    ASSERT_TRUE(server_->running());
    handler_ = new ClientHandlerStd(&delegate_, false, "");
  }

  void TearDown() override {
    if (browser_) {
      EXPECT_TRUE(delegate_.CloseAndWait(browser_));
    }
    if (handler_)
      handler_->DetachDelegate();
    // The environment closes the windows left and stops the browser layer.
    env_.reset();
  }

  // The user trusts the certificate once, in another browser, as the
  // engine's exception for the session allows.
  bool TrustCertificate() {
    CefRefPtr<test_support::FeatureTestClient> client =
        new test_support::FeatureTestClient();
    if (!CreateHiddenBrowser(server_->url("/trust"), client))
      return false;
    if (!RunUntil([&] { return !client->certificate_questions.empty(); }))
      return false;
    client->certificate_questions[0].callback->Continue();
    const bool loaded = RunUntil([&] { return client->load_ends > 0; });
    return test_support::CloseFeatureBrowsers(client) && loaded;
  }

  // Waits until the main frame shows an address that starts with |prefix|.
  bool Open(const std::string& url, const std::string& prefix) {
    browser_ = CreateHiddenBrowser(url, handler_);
    return browser_ && RunUntil([&] {
             return browser_->GetMainFrame()->GetURL().ToString().rfind(
                        prefix, 0) == 0 &&
                    !browser_->IsLoading();
           });
  }

  std::unique_ptr<test_support::MainContextEnv> env_;
  RootWindowManager* manager_ = nullptr;
  test_support::SelfSignedCertificate certificate_;
  std::unique_ptr<test_support::TlsTestServer> server_;
  test_support::RecordingHandlerDelegate delegate_;
  CefRefPtr<ClientHandlerStd> handler_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(SSLInformationTest, SecurePageOpensAWindowDescribingTheConnection) {
  ASSERT_TRUE(TrustCertificate());
  const std::string url = server_->url("/lesson");
  ASSERT_TRUE(Open(url, url));

  handler_->ShowSSLInformation(browser_);
  ASSERT_TRUE(RunUntil([&] {
    CefRefPtr<RootWindow> window = manager_->GetActiveRootWindow();
    CefRefPtr<CefBrowser> shown = window ? window->GetBrowser() : nullptr;
    return shown && !shown->IsLoading() &&
           !DataPageHtml(shown->GetMainFrame()->GetURL().ToString()).empty();
  }));
  EXPECT_EQ(manager_->root_window_count(), 1u);
  CefRefPtr<CefBrowser> shown = manager_->GetActiveRootWindow()->GetBrowser();
  const std::string html =
      DataPageHtml(shown->GetMainFrame()->GetURL().ToString());

  CefURLParts parts;
  ASSERT_TRUE(CefParseURL(url, parts));
  const std::string head =
      "<html><head><title>SSL Information</title></head><body "
      "bgcolor=\"white\"><h3>SSL Connection</h3><table border=1><tr><th>"
      "Field</th><th>Value</th></tr><tr><td>Server</td><td>127.0.0.1:" +
      parts.port.ToString() + "</td></tr><tr><td>SSL Version</td><td>";
  EXPECT_EQ(html.rfind(head, 0), 0u) << html;
  const std::string version =
      html.substr(head.size(), html.find('<', head.size()) - head.size());
  EXPECT_TRUE(version == "SSL_CONNECTION_VERSION_TLS1_2" ||
              version == "SSL_CONNECTION_VERSION_TLS1_3" ||
              version == "SSL_CONNECTION_VERSION_UNKNOWN")
      << version;
  EXPECT_NE(html.find("<tr><td>Content Status</td><td>"
                      "SSL_CONTENT_NORMAL_CONTENT</td></tr></table>"
                      "<h3>X.509 Certificate Information:</h3>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<tr><td>Subject</td><td>127.0.0.1</td></tr>"),
            std::string::npos);
  EXPECT_NE(html.find(CefBase64Encode(certificate_.certificate_der.data(),
                                      certificate_.certificate_der.size())
                          .ToString()),
            std::string::npos);
  EXPECT_EQ(html.substr(html.size() - 14), "</body></html>");
  EXPECT_EQ(test_support::EvaluateInMainFrame(shown, "document.title"),
            "\"SSL Information\"");
}

TEST_F(SSLInformationTest, PageOverNoConnectionOpensNothing) {
  ASSERT_TRUE(Open("data:text/html,<p>local</p>", "data:"));
  handler_->ShowSSLInformation(browser_);
  // Whatever a window would need happens on this loop; give it a turn.
  RunUntil([] { return false; }, 500);
  EXPECT_EQ(manager_->root_window_count(), 0u);
}

}  // namespace
}  // namespace client
