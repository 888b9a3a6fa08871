// Credentials for a page's authentication challenges: the configured pair
// goes to a proxy and to the configured server origin only (scheme, host and
// port); every other challenge, and all while no pair is configured, is
// cancelled.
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
// The password holds a colon itself. Basic authentication ends the user name at the first colon,
// so the password may contain more of them but kUser must stay free of them.
constexpr char kPassword[] = "pr0xy:s3cret";

// Varies only the server entry. An empty server_host keeps the user and password configured, so a
// proxy is still answered while a server challenge is not.
std::map<std::string, std::string> PairFor(const std::string& server_host) {
  return {{AppSettings::kProxyUser, kUser},
          {AppSettings::kProxyPassword, kPassword},
          {AppSettings::kAuthServerHost, server_host}};
}

// Records the one answer it gets.
class RecordingAuthCallback : public CefAuthCallback {
 public:
  // Counts calls instead of setting a flag, so a second answer would show as 2 against the
  // expected 1. The pair of the latest call is kept for comparison.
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

TEST(AuthCredentialsTest, AnswersOnlyAProxyOrTheConfiguredOrigin) {
  struct Case {
    const char* name;
    // When false, the user and password keys are left out of the settings altogether, while the
    // server entry is still written.
    bool configured;
    const char* server_entry;
    bool is_proxy;
    const char* origin_url;
    bool answered;
  };
  const Case kCases[] = {
      {"proxy", true, "", true, "http://proxy.example:3128/", true},
      {"proxy, server entry set", true, "class.example", true,
       "http://proxy.example:3128/", true},
      {"bare host means https", true, "class.example", false,
       "https://class.example/", true},
      {"default port written out", true, "class.example", false,
       "https://class.example:443/", true},
      {"bare host, plain http", true, "class.example", false,
       "http://class.example/", false},
      {"bare host, other port", true, "class.example", false,
       "https://class.example:8443/", false},
      {"entry with port", true, "https://class.example:8443", false,
       "https://class.example:8443/", true},
      {"entry names http", true, "http://127.0.0.1:8080", false,
       "http://127.0.0.1:8080/", true},
      {"entry names http, other port", true, "http://127.0.0.1:8080", false,
       "http://127.0.0.1:8081/", false},
      {"entry names http, https asks", true, "http://127.0.0.1:8080", false,
       "https://127.0.0.1:8080/", false},
      {"other host", true, "class.example", false, "https://other.example/",
       false},
      {"no origin", true, "class.example", false, "", false},
      {"no server entry", true, "", false, "https://class.example/", false},
      {"nothing configured, proxy", false, "", true, "http://proxy.example/",
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> values =
        c.configured ? PairFor(c.server_entry)
                     : std::map<std::string, std::string>{
                           {AppSettings::kAuthServerHost, c.server_entry}};
    // Declared inside the loop and before the call, so each case has its own settings object and
    // that object is still alive while the challenge is answered.
    test_support::ScopedSettings settings(values);
    ASSERT_TRUE(settings.loaded());
    CefRefPtr<RecordingAuthCallback> callback = new RecordingAuthCallback();
    EXPECT_EQ(AnswerAuthCredentials(c.is_proxy, c.origin_url, callback),
              c.answered);
    EXPECT_EQ(callback->answers, c.answered ? 1 : 0);
    // A refusal is reported by the false return alone; the callback must be left untouched,
    // neither continued nor cancelled.
    EXPECT_EQ(callback->cancels, 0);
    if (c.answered) {
      EXPECT_EQ(callback->user, kUser);
      EXPECT_EQ(callback->secret, kPassword);
    }
  }
}

// Routes "/lesson" of |server| behind Basic authentication with the pair.
void ServeLessonBehindBasicAuth(FakeHttpServer& server) {
  // The encoder takes a pointer and a byte count, so the length is added up by hand: 12 for the
  // user, 1 for the colon and 12 for the password give 25. The temporary joined string lives until
  // the end of the full expression, long enough for the call.
  const std::string expected =
      "Basic " + CefBase64Encode((std::string(kUser) + ":" + kPassword).data(),
                                 std::string(kUser).size() + 1 +
                                     std::string(kPassword).size())
                     .ToString();
  server.Route(
      "/lesson", [expected](const test_support::RecordedRequest& request) {
        // The expected value is captured by copy because the route is used after this function has
        // returned. A missing header and a wrong pair get the same 401.
        auto it = request.headers.find("Authorization");
        if (it != request.headers.end() && it->second == expected)
          return test_support::Html("<html><body>granted</body></html>");
        test_support::FakeResponse denied =
            test_support::Html("<html><body>denied</body></html>", 401);
        // This header is what turns the 401 into a challenge for the browser; without a scheme it
        // would have nothing to answer and would just show the page.
        denied.headers.emplace("WWW-Authenticate", "Basic realm=\"lesson\"");
        return denied;
      });
}

// Counts a request by the presence of the header, whatever its value, so sending a wrong pair
// counts as well.
int RequestsWithCredentials(const FakeHttpServer& server) {
  int count = 0;
  for (const test_support::RecordedRequest& request : server.requests())
    count += request.headers.count("Authorization") ? 1 : 0;
  return count;
}

// The lesson server, and a hostile one on another port of 127.0.0.1 that
// asks for the same credentials over plain http.
class AuthChallengeTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    ServeLessonBehindBasicAuth(server_);
    ServeLessonBehindBasicAuth(hostile_);
  }

  // The body text of |url| once |server| has been asked and the load has
  // ended in a client window.
  std::string Visit(const FakeHttpServer& server, const std::string& url) {
    // Locals are destroyed in reverse order, so the message loop, declared first, outlives the
    // delegate, the handler reference and the browser reference.
    MainMessageLoopStd main_loop;
    test_support::RecordingHandlerDelegate delegate;
    CefRefPtr<ClientHandlerStd> handler =
        new ClientHandlerStd(&delegate, false, "");
    // Taken before the browser exists. The same server is visited in several cases, and its
    // earlier requests would otherwise satisfy the wait below at once.
    const size_t asked = server.requests().size();
    CefRefPtr<CefBrowser> browser =
        test_support::CreateTestBrowser(url, handler);
    std::string text;
    // IsLoading alone could be false before the load has begun; asking for a new request too keeps
    // the text from being read too early.
    if (browser && RunUntil([&] {
          return server.requests().size() > asked && !browser->IsLoading();
        })) {
      text =
          test_support::EvaluateInMainFrame(browser, "document.body.innerText")
              .value_or("");
    }
    // The browser closes first, then the handler drops its delegate, which is a local and dies
    // when this function returns.
    EXPECT_TRUE(delegate.CloseAndWait(browser));
    handler->DetachDelegate();
    return text;
  }

  FakeHttpServer server_;
  FakeHttpServer hostile_;
};

TEST_F(AuthChallengeTest, OnlyTheConfiguredOriginGetsThePair) {
  const std::string lesson_origin = "http://" + server_.host();
  struct Case {
    const char* name;
    // The server entry: the lesson's origin, its bare host, or none.
    const char* entry;
    bool hostile;
    const char* visited_host;
    bool granted;
  };
  // Granted credentials last for the session, so the granted case is last.
  const Case kCases[] = {
      {"nothing configured", nullptr, false, "127.0.0.1", false},
      {"another host name", "origin", false, "localhost", false},
      {"another port of the same host", "origin", true, "127.0.0.1", false},
      {"a bare host means https on its default port", "bare", true, "127.0.0.1",
       false},
      {"the configured origin", "origin", false, "127.0.0.1", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeHttpServer& visited = c.hostile ? hostile_ : server_;
    // The server keeps its requests from case to case, so the check below looks for growth past
    // this count and not for a total.
    const int before = RequestsWithCredentials(visited);
    std::map<std::string, std::string> values;
    if (c.entry) {
      // Without an entry the map stays empty, so not even the user and password are set. The bare
      // form has no scheme and therefore cannot match a server visited over plain http.
      values =
          PairFor(std::string(c.entry) == "bare" ? "127.0.0.1" : lesson_origin);
    }
    test_support::ScopedSettings settings(values);
    ASSERT_TRUE(settings.loaded());
    // The pointer difference is the index of the case, so the fourth case asks for
    // "/lesson?case=3" and no two cases load the same URL.
    const std::string url = std::string("http://") + c.visited_host + ":" +
                            std::to_string(visited.port()) +
                            "/lesson?case=" + std::to_string(&c - kCases);
    // The evaluated result arrives as JSON text, so a string carries its own quotes and the
    // comparison below includes them.
    const std::string text = Visit(visited, url);
    // A cancelled challenge leaves the server's 401 page (or no page).
    EXPECT_EQ(text == "\"granted\"", c.granted) << text;
    EXPECT_EQ(RequestsWithCredentials(visited) > before, c.granted);
  }
  // Checks the whole run once more: no case, the granted one included, may have sent the hostile
  // server an Authorization header.
  EXPECT_EQ(RequestsWithCredentials(hostile_), 0);
}

}  // namespace
}  // namespace client
