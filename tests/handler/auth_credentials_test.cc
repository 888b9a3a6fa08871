// Credentials for a page's authentication challenges: the configured pair
// goes to a proxy and to the configured server host only; every other
// challenge, and all while no pair is configured, is cancelled.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/main_message_loop_std.h"
#include "handler/auth_credentials.h"
#include "handler/client_handler_std.h"
#include "include/cef_parser.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/recording_handler_delegate.h"
#include "tests/support/scoped_settings.h"
#include "util/app_settings.h"

namespace client {
namespace {

using test_support::FakeHttpServer;
using test_support::RunUntil;

constexpr char kUser[] = "lesson-proxy";
constexpr char kPassword[] = "pr0xy:s3cret";

std::map<std::string, std::string> PairFor(const std::string& server_host) {
  return {{AppSettings::kProxyUser, kUser},
          {AppSettings::kProxyPassword, kPassword},
          {AppSettings::kAuthServerHost, server_host}};
}

// Records the one answer it gets.
class RecordingAuthCallback : public CefAuthCallback {
 public:
  void Continue(const CefString& username, const CefString& password) override {
    ++answers;
    user = username.ToString();
    secret = password.ToString();
  }
  void Cancel() override { ++cancels; }

  int answers = 0;
  int cancels = 0;
  std::string user;
  std::string secret;

 private:
  IMPLEMENT_REFCOUNTING(RecordingAuthCallback);
};

TEST(AuthCredentialsTest, AnswersOnlyAProxyOrTheConfiguredHost) {
  struct Case {
    const char* name;
    bool configured;
    const char* server_host;
    bool is_proxy;
    const char* host;
    bool answered;
  };
  const Case kCases[] = {
      {"proxy", true, "", true, "proxy.example", true},
      {"proxy, server host set", true, "class.example", true, "proxy.example",
       true},
      {"configured server", true, "class.example", false, "class.example",
       true},
      {"other server", true, "class.example", false, "other.example", false},
      {"server host differs in port form", true, "class.example:8080", false,
       "class.example", false},
      {"no server host set", true, "", false, "", false},
      {"nothing configured, proxy", false, "", true, "proxy.example", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> values =
        c.configured ? PairFor(c.server_host)
                     : std::map<std::string, std::string>{
                           {AppSettings::kAuthServerHost, c.server_host}};
    test_support::ScopedSettings settings(values);
    ASSERT_TRUE(settings.loaded());
    CefRefPtr<RecordingAuthCallback> callback = new RecordingAuthCallback();
    EXPECT_EQ(AnswerAuthCredentials(c.is_proxy, c.host, callback), c.answered);
    EXPECT_EQ(callback->answers, c.answered ? 1 : 0);
    EXPECT_EQ(callback->cancels, 0);
    if (c.answered) {
      EXPECT_EQ(callback->user, kUser);
      EXPECT_EQ(callback->secret, kPassword);
    }
  }
}

// A page behind Basic authentication on 127.0.0.1, reachable under two
// host names.
class AuthChallengeTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    const std::string expected =
        "Basic " +
        CefBase64Encode(
            (std::string(kUser) + ":" + kPassword).data(),
            std::string(kUser).size() + 1 + std::string(kPassword).size())
            .ToString();
    server_.Route(
        "/lesson", [expected](const test_support::RecordedRequest& request) {
          auto it = request.headers.find("Authorization");
          if (it != request.headers.end() && it->second == expected)
            return test_support::Html("<html><body>granted</body></html>");
          test_support::FakeResponse denied =
              test_support::Html("<html><body>denied</body></html>", 401);
          denied.headers.emplace("WWW-Authenticate", "Basic realm=\"lesson\"");
          return denied;
        });
  }

  // The body text of |url| once the server has been asked and the load has
  // ended in a client window.
  std::string Visit(const std::string& url) {
    MainMessageLoopStd main_loop;
    test_support::RecordingHandlerDelegate delegate;
    CefRefPtr<ClientHandlerStd> handler =
        new ClientHandlerStd(&delegate, false, "");
    const size_t asked = server_.requests().size();
    CefRefPtr<CefBrowser> browser =
        test_support::CreateTestBrowser(url, handler);
    std::string text;
    if (browser && RunUntil([&] {
          return server_.requests().size() > asked && !browser->IsLoading();
        })) {
      text =
          test_support::EvaluateInMainFrame(browser, "document.body.innerText")
              .value_or("");
    }
    EXPECT_TRUE(delegate.CloseAndWait(browser));
    handler->DetachDelegate();
    return text;
  }

  int RequestsWithCredentials() const {
    int count = 0;
    for (const test_support::RecordedRequest& request : server_.requests())
      count += request.headers.count("Authorization") ? 1 : 0;
    return count;
  }

  FakeHttpServer server_;
};

TEST_F(AuthChallengeTest, ConfiguredHostGetsThePairOthersAreCancelled) {
  struct Case {
    const char* name;
    bool configured;
    const char* visited_host;
    bool granted;
  };
  // Granted credentials last for the session, so the granted case is last.
  const Case kCases[] = {
      {"nothing configured", false, "127.0.0.1", false},
      {"another host", true, "localhost", false},
      {"configured host", true, "127.0.0.1", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int before = RequestsWithCredentials();
    test_support::ScopedSettings settings(
        c.configured ? PairFor("127.0.0.1")
                     : std::map<std::string, std::string>{});
    ASSERT_TRUE(settings.loaded());
    const std::string url = std::string("http://") + c.visited_host + ":" +
                            std::to_string(server_.port()) +
                            "/lesson?case=" + std::to_string(&c - kCases);
    const std::string text = Visit(url);
    // A cancelled challenge leaves the server's 401 page (or no page).
    EXPECT_EQ(text == "\"granted\"", c.granted) << text;
    EXPECT_EQ(RequestsWithCredentials() > before, c.granted);
  }
}

}  // namespace
}  // namespace client
