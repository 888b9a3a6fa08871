// What the running client shows when its start page cannot come: the
// internal error page when the service is unreachable at start, and the
// generated error page when the start page never answers, whose button
// still reaches the bridge.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "include/base/cef_bind.h"
#include "include/cef_parser.h"
#include "include/cef_testing.h"
#include "include/cef_values.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/client_harness.h"

namespace {

using test_support::ClientHarness;

constexpr char kDataUrlPrefix[] = "data:text/html;base64,";

// The HTML inside a "data:text/html;base64," address (its Base64 text may
// be percent-encoded); empty when it is none.
std::string DecodeDataUrl(const std::string& url) {
  if (url.rfind(kDataUrlPrefix, 0) != 0)
    return std::string();
  const CefString base64 = CefURIDecode(
      url.substr(sizeof(kDataUrlPrefix) - 1), true,
      static_cast<cef_uri_unescape_rule_t>(
          UU_PATH_SEPARATORS | UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS));
  CefRefPtr<CefBinaryValue> html = CefBase64Decode(base64);
  if (!html)
    return std::string();
  std::string text(html->GetSize(), '\0');
  html->GetData(text.data(), text.size(), 0);
  return text;
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

class StartPageErrorsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness_.StartSessionBus(SOLVENDA_DBUS_CONFIG));
  }

  ClientHarness harness_;
};

TEST_F(StartPageErrorsTest, AnUnreachableServiceShowsTheInternalErrorPage) {
  const int closed_port = harness_.ReserveClosedPort();
  ASSERT_GT(closed_port, 0);
  std::string url;
  harness_.Then(
      "the internal error page, loaded with its text",
      [&] {
        return ClientHarness::MainPageLoaded() &&
               ClientHarness::MainFrameUrl() == "http://tests/SolvendaError" &&
               harness_.PageAnswers("document.body.innerText.trim().length > 0",
                                    "true");
      },
      [&] {
        url = ClientHarness::MainFrameUrl();
        ClientHarness::CloseAllWindows();
      });

  EXPECT_EQ(
      harness_.Run({harness_.SettingsSwitch(
          {{"classroomHost", "127.0.0.1:" + std::to_string(closed_port)}})}),
      0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();
  EXPECT_EQ(url, "http://tests/SolvendaError");
  EXPECT_NE(ClientHarness::ReadLogs().find("ResolveHost:0"), std::string::npos);
}

TEST_F(StartPageErrorsTest, AStartPageThatNeverAnswersShowsTheErrorPage) {
  test_support::FakeHttpServer& server = harness_.server();
  harness_.HoldRoute("/course/never.html", test_support::Html("<p>late</p>"));
  const std::string start_url = server.url("/course/never.html?v=7");
  // Long enough for the request to reach the server first on a loaded
  // machine: a time-out that fires before it only shows the same page for a
  // reason this test is not about.
  constexpr int kTimeoutMs = 6000;

  const auto started = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration until_error_page{};
  std::string error_url;
  harness_.Then("the start page's request",
                [&] { return harness_.HeldRequestCount() > 0; });
  harness_.Then(
      "the generated error page",
      [] {
        return ClientHarness::MainPageLoaded() &&
               ClientHarness::MainFrameUrl().rfind(kDataUrlPrefix, 0) == 0;
      },
      [&] {
        until_error_page = std::chrono::steady_clock::now() - started;
        error_url = ClientHarness::MainFrameUrl();
        ClientHarness::CloseAllWindows();
      });

  EXPECT_EQ(
      harness_.Run({harness_.SettingsSwitch({{"classroomHost", server.host()}}),
                    "--url=" + start_url,
                    "--first-load-timeout=" + std::to_string(kTimeoutMs)}),
      0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();
  EXPECT_GE(until_error_page, std::chrono::milliseconds(kTimeoutMs));
  const std::string html = DecodeDataUrl(error_url);
  EXPECT_EQ(CountOf(html, start_url), 2u) << html;
  EXPECT_NE(html.find(start_url + "</a><br/>错误码: unknown</body></html>"),
            std::string::npos)
      << html;
}

TEST_F(StartPageErrorsTest, TheGeneratedErrorPageStillReachesTheBridge) {
  // A data: page has no origin to trust; the client's own one is served
  // because the client loaded it there itself.
  test_support::FakeHttpServer& server = harness_.server();
  harness_.HoldRoute("/course/never.html", test_support::Html("<p>late</p>"));
  harness_.Then(
      "the generated error page",
      [] {
        return ClientHarness::MainPageLoaded() &&
               ClientHarness::MainFrameUrl().rfind(kDataUrlPrefix, 0) == 0;
      },
      [&] {
        CefEvaluateInMainFrameForTesting(
            ClientHarness::MainBrowser(),
            "cefQuery({request: '{\"funcName\":\"RunCNE\",\"params\":{}}',"
            "onSuccess: r => window.reply = r,"
            "onFailure: (c, m) => window.reply = 'failure ' + m}); 0",
            base::BindOnce([](bool, const CefString&) {}));
      });
  harness_.Then(
      "its query answered",
      [&] {
        return harness_.PageAnswers(
            "window.reply || null",
            "\"{\\\"code\\\":0,\\\"data\\\":\\\"\\\"}\"");
      },
      [] { ClientHarness::CloseAllWindows(); });

  EXPECT_EQ(
      harness_.Run({harness_.SettingsSwitch({{"classroomHost", server.host()}}),
                    "--url=" + server.url("/course/never.html"),
                    "--first-load-timeout=1000"}),
      0);
  ASSERT_TRUE(harness_.finished())
      << harness_.Progress()
      << "; reply: " << harness_.LastAnswer("window.reply || null");
}

}  // namespace
