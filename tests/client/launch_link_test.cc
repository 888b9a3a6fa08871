// Launch links with the running client: a link on the command line becomes
// cookies that the service receives with the target page, also at a later
// start years on, a later start with a link loads its target into the
// running window, and the link's credentials never reach the log files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "include/cef_parser.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/child_process.h"
#include "tests/support/client_harness.h"

namespace {

using test_support::ClientHarness;
using test_support::RecordedRequest;

// Credentials as a launch link carries them: Base64 text in the target's
// query.
struct Credentials {
  std::string token;
  std::string sid;

  std::string Base64Token() const { return Encode(token); }
  std::string Base64Sid() const { return Encode(sid); }

  static std::string Encode(const std::string& text) {
    return CefBase64Encode(text.data(), text.size()).ToString();
  }
};

// The link a web page hands the client for |target|.
std::string LaunchLink(const std::string& target) {
  return "solvenda://open?urlpath=" + CefURIEncode(target, false).ToString();
}

std::string TargetUrl(test_support::FakeHttpServer& server,
                      const std::string& path,
                      const Credentials& credentials) {
  return server.url(path + "?token=" + credentials.Base64Token() +
                    "&sid=" + credentials.Base64Sid());
}

// The cookies of the first request for |path|, by name.
std::map<std::string, std::string> CookiesSentTo(
    test_support::FakeHttpServer& server,
    const std::string& path) {
  std::map<std::string, std::string> cookies;
  for (const RecordedRequest& request : server.requests()) {
    if (request.path != path)
      continue;
    auto header = request.headers.find("Cookie");
    if (header == request.headers.end())
      return cookies;
    const std::string& text = header->second;
    size_t begin = 0;
    while (begin < text.size()) {
      size_t end = text.find(';', begin);
      if (end == std::string::npos)
        end = text.size();
      const std::string pair = text.substr(begin, end - begin);
      const size_t equals = pair.find('=');
      const size_t name_begin = pair.find_first_not_of(' ');
      if (equals != std::string::npos && name_begin < equals) {
        cookies[pair.substr(name_begin, equals - name_begin)] =
            pair.substr(equals + 1);
      }
      begin = end + 1;
    }
    return cookies;
  }
  return cookies;
}

void ExpectCookiesOf(const std::map<std::string, std::string>& cookies,
                     const Credentials& credentials) {
  for (const char* name : {"PHPSESSID", "JSESSIONID", "KESTRA_YUNYING_ID"}) {
    auto cookie = cookies.find(name);
    ASSERT_NE(cookie, cookies.end()) << name;
    EXPECT_EQ(cookie->second, credentials.token) << name;
  }
  auto sid = cookies.find("sid");
  ASSERT_NE(sid, cookies.end());
  EXPECT_EQ(sid->second, credentials.sid);
}

// Neither the credentials nor any form of them the link carried.
void ExpectNotInLogs(const Credentials& credentials) {
  const std::string logs = ClientHarness::ReadLogs();
  ASSERT_NE(logs.find("ResolveHost:"), std::string::npos)
      << "the run's log was not found";
  for (const std::string& secret :
       {credentials.token, credentials.Base64Token(),
        CefURIEncode(credentials.Base64Token(), false).ToString(),
        credentials.sid, credentials.Base64Sid(),
        CefURIEncode(credentials.Base64Sid(), false).ToString()}) {
    EXPECT_EQ(logs.find(secret), std::string::npos) << secret;
  }
}

class LaunchLinkTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness_.StartSessionBus(SOLVENDA_DBUS_CONFIG));
    server().Route("/start.html", test_support::Html("<p>start</p>"));
    server().Route("/classroom", test_support::Html("<p>classroom</p>"));
  }

  std::string Settings() {
    return harness_.SettingsSwitch({{"classroomHost", server().host()}});
  }
  test_support::FakeHttpServer& server() { return harness_.server(); }

  ClientHarness harness_;
  test_support::TempDir output_dir_;
};

TEST_F(LaunchLinkTest, ALinkAtStartLoadsItsTargetWithTheCookies) {
  const Credentials credentials{"tok-4711-secret", "sid-0815-secret"};
  const std::string target = TargetUrl(server(), "/classroom", credentials);
  std::string loaded_url;
  harness_.Then(
      "the link's target",
      [&] {
        return ClientHarness::MainPageLoaded() &&
               ClientHarness::MainFrameUrl() == target;
      },
      [&] {
        loaded_url = ClientHarness::MainFrameUrl();
        ClientHarness::CloseAllWindows();
      });

  EXPECT_EQ(harness_.Run({Settings(), LaunchLink(target)}), 0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();
  EXPECT_EQ(loaded_url, target);
  // The first request of the page carries them already.
  ExpectCookiesOf(CookiesSentTo(server(), "/classroom"), credentials);
  ExpectNotInLogs(credentials);
}

// A link at start that names no web page (a local file, script, a
// document made of the link's text) is refused like one that comes while
// the client runs: the window opens its own start page.
TEST_F(LaunchLinkTest, ALinkToNoWebPageAtStartIsRefused) {
  const std::vector<std::string> hostile = {
      "file:///etc/passwd",
      "javascript:document.title='pwned'",
      "data:text/html,<title>pwned</title><script>document.title='pwned'"
      "</script>",
  };
  std::string shown;
  harness_.Then(
      "the start page",
      [&] {
        return ClientHarness::MainPageLoaded() &&
               ClientHarness::MainFrameUrl() == server().url("/start.html");
      },
      [&] {
        shown = ClientHarness::MainFrameUrl();
        ClientHarness::CloseAllWindows();
      });
  std::vector<std::string> args = {Settings(),
                                   "--url=" + server().url("/start.html")};
  for (const std::string& target : hostile)
    args.push_back(LaunchLink(target));
  EXPECT_EQ(harness_.Run(args), 0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();
  EXPECT_EQ(shown, server().url("/start.html"));
  const std::string logs = ClientHarness::ReadLogs();
  size_t refused = 0;
  for (size_t at = logs.find("target is not a web address");
       at != std::string::npos;
       at = logs.find("target is not a web address", at + 1)) {
    ++refused;
  }
  EXPECT_EQ(refused, hostile.size()) << logs;
}

// The link's session outlives the year 2028: the built client, started
// again with its clock moved there (faketime, also for the engine's
// processes), still sends the cookies of the first start.
TEST_F(LaunchLinkTest, TheLinkSessionIsStillSentYearsLater) {
  constexpr char kFaketime[] = "/usr/bin/faketime";
  ASSERT_EQ(access(kFaketime, X_OK), 0) << "faketime is not installed";
  const Credentials credentials{"tok-2300-lasting", "sid-2300-lasting"};
  const std::string target = TargetUrl(server(), "/classroom", credentials);
  server().Route("/later", test_support::Html("<p>later</p>"));
  harness_.Then(
      "the link's target",
      [&] {
        return ClientHarness::MainPageLoaded() &&
               ClientHarness::MainFrameUrl() == target;
      },
      [] { ClientHarness::CloseAllWindows(); });
  const std::string settings = Settings();
  ASSERT_EQ(harness_.Run({settings, LaunchLink(target)}), 0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();

  // The later start runs without a session bus: this process still holds
  // the client's name on the test's bus, and a start that found it there
  // would hand its command line over instead of starting.
  test_support::ChildProcess later;
  const std::string output = output_dir_.path() + "/later.log";
  ASSERT_TRUE(later.Start(
      {"/usr/bin/env", "DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null/no-bus",
       "FAKETIME_DONT_FAKE_MONOTONIC=1", kFaketime, "-f",
       "@2030-01-01 00:00:00", SOLVENDA_CLIENT_PATH, settings,
       "--url=" + server().url("/later")},
      output));
  const bool requested = harness_.WaitForRequestTo("/later");
  later.Terminate();
  ASSERT_TRUE(requested) << test_support::ReadFile(output);
  // The later start really ran in 2030.
  EXPECT_NE(ClientHarness::ReadLogs().find("[2030-01-01]"), std::string::npos);
  ExpectCookiesOf(CookiesSentTo(server(), "/later"), credentials);
}

TEST_F(LaunchLinkTest, ALaterStartWithALinkLoadsItIntoTheRunningWindow) {
  const Credentials credentials{"tok-1234-hidden", "sid-5678-hidden"};
  const std::string target = TargetUrl(server(), "/classroom", credentials);
  test_support::ChildProcess second;
  bool second_started = false;
  harness_.Then(
      "the start page",
      [&] {
        return ClientHarness::MainPageLoaded() &&
               ClientHarness::MainFrameUrl() == server().url("/start.html");
      },
      [&] {
        second_started =
            second.Start({SOLVENDA_CLIENT_PATH, LaunchLink(target)},
                         output_dir_.path() + "/second.log");
      });
  harness_.Then(
      "the link's target in the running window, the later start gone",
      [&] {
        return !second.Running() && ClientHarness::MainPageLoaded() &&
               ClientHarness::MainFrameUrl() == target;
      },
      [] { ClientHarness::CloseAllWindows(); });

  EXPECT_EQ(harness_.Run({Settings(), "--url=" + server().url("/start.html")}),
            0);
  ASSERT_TRUE(second_started);
  const int status = ClientHarness::WaitForExit(second);
  ASSERT_TRUE(harness_.finished())
      << harness_.Progress() << "; later start's output: "
      << test_support::ReadFile(output_dir_.path() + "/second.log");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ExpectCookiesOf(CookiesSentTo(server(), "/classroom"), credentials);
  ExpectNotInLogs(credentials);
}

}  // namespace
