// What a client window does when a load fails: nothing for a cancelled
// load, its own error page while the network answers, the internal
// "SolvendaError" page in the main frame when it does not, and during a
// class nothing for frames other than the classroom's. The network's answer
// comes later than the failure, and only the page that failed gets it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_context_impl.h"
#include "app/main_message_loop_std.h"
#include "diagnostics/file_logger.h"
#include "handler/client_handler_std.h"
#include "handler/load_error_page.h"
#include "include/cef_command_line.h"
#include "include/cef_parser.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/held_endpoint.h"
#include "tests/support/main_context_env.h"
#include "tests/support/recording_handler_delegate.h"
#include "tests/support/scoped_settings.h"
#include "util/app_settings.h"

namespace client {
namespace {

using test_support::FakeHttpServer;
using test_support::HeldEndpoint;
using test_support::Html;
using test_support::MainContextEnv;
using test_support::RunUntil;

// The error page is built as a data address whose remainder is the encoded page, so the tests
// match this prefix and then read the body.
constexpr char kDataPagePrefix[] = "data:text/html;base64,";

// The address of a port that nothing listens on any more.
std::string ClosedHost() {
  // The return value is built before the local server is destroyed, so the host outlives the
  // listener. Two calls start two servers and may name different ports, so a test that needs the
  // address again keeps the string.
  FakeHttpServer gone;
  return gone.host();
}

// A test picks the network's state through the probe host: probe_ answers at once, a closed host
// refuses, and held_ keeps the answer back. UseProbeHost has to run before the failure it should
// govern.
class LoadErrorTest : public testing::Test {
 protected:
  void SetUp() override {
    // A skip leaves handler_ and browser_ null, and gtest still runs TearDown, hence the null
    // check there.
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    FileLogger::Instance()->MakeLogFolder();
    service_.Route("/start", Html("<html><body>start</body></html>"));
    probe_.Route("/", Html("<html><body>probe</body></html>"));
    // The lambda holds its own reference to the endpoint, so a request still being served never
    // sees it destroyed.
    held_.Route(
        "/", [endpoint = held_endpoint_](const test_support::RecordedRequest&) {
          return endpoint->Answer();
        });
    handler_ = new ClientHandlerStd(&delegate_, false, service_.url("/start"));
  }

  void TearDown() override {
    // A test that stopped at a failed assertion may have left a probe waiting, so it is let go
    // before the browser closes.
    held_endpoint_->Release();
    EXPECT_TRUE(delegate_.CloseAndWait(browser_));
    if (handler_)
      handler_->DetachDelegate();
  }

  void UseProbeHost(const std::string& host) {
    // The old settings go first: their end resets to the build settings.
    settings_.reset();
    // Assigning without the reset would build the new settings first and destroy the old ones
    // afterwards, which would wipe the probe host just set.
    settings_ = std::make_unique<test_support::ScopedSettings>(
        AppSettings::kProbeHost, host);
    ASSERT_TRUE(settings_->loaded());
  }

  bool OpenStartPage() {
    // WaitForMainUrl dereferences browser_, so a failed creation has to end the expression here.
    browser_ =
        test_support::CreateTestBrowser(service_.url("/start"), handler_);
    return browser_ && WaitForMainUrl(service_.url("/start"));
  }

  // Searching backwards from position 0 can match only at the start, so this is a "starts with"
  // test. The loading check matters as well, because the address can change before the page is
  // complete.
  bool WaitForMainUrl(const std::string& prefix) {
    return RunUntil([&] {
      return browser_->GetMainFrame()->GetURL().ToString().rfind(prefix, 0) ==
                 0 &&
             !browser_->IsLoading();
    });
  }

  std::string MainUrl() {
    return browser_->GetMainFrame()->GetURL().ToString();
  }

  // Waits until the probe has answered once more than |before| times with
  // |reachable|.
  static bool WaitForAnswer(bool reachable, int before) {
    // The log keeps earlier answers, so only growth counts: with |before| at 2, the wait ends at
    // the third matching line. Take |before| before the answer can arrive, or it is already
    // included and the wait runs out.
    const std::string line = reachable ? "ResolveHost:1" : "ResolveHost:0";
    return RunUntil([&] { return MainContextEnv::CountInLog(line) > before; });
  }
  static int Answers(bool reachable) {
    return MainContextEnv::CountInLog(reachable ? "ResolveHost:1"
                                                : "ResolveHost:0");
  }

  std::string BodyText() {
    // A script without a result becomes an empty string, so a search for the expected text fails
    // the test instead of reading an empty optional.
    return test_support::EvaluateInMainFrame(browser_,
                                             "document.body.innerText")
        .value_or("");
  }

  // Members are destroyed in reverse order, so the message loop declared first outlasts the
  // browser, the handler and the servers.
  MainMessageLoopStd main_loop_;
  FakeHttpServer service_;
  FakeHttpServer probe_;
  // A probe host that takes the request and answers only when told.
  std::shared_ptr<HeldEndpoint> held_endpoint_ =
      std::make_shared<HeldEndpoint>();
  FakeHttpServer held_;
  std::unique_ptr<test_support::ScopedSettings> settings_;
  test_support::RecordingHandlerDelegate delegate_;
  CefRefPtr<ClientHandlerStd> handler_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(LoadErrorTest, CancelledLoadIsLeftAlone) {
  UseProbeHost(probe_.host());
  ASSERT_TRUE(OpenStartPage());
  CefRefPtr<CefFrame> frame = browser_->GetMainFrame();
  const int failures = MainContextEnv::CountInLog("OnLoadError: ");

  // The failure is reported by hand, and /next is never requested, so the browser stays on the
  // start page unless the handler itself moves it.
  handler_->OnLoadError(browser_, frame, ERR_ABORTED, "cancelled",
                        service_.url("/next"));
  EXPECT_EQ(MainContextEnv::CountInLog("OnLoadError: "), failures);
  EXPECT_FALSE(browser_->IsLoading());
  EXPECT_EQ(MainUrl(), service_.url("/start"));

  // Any other code goes on to the probe and the error page.
  handler_->OnLoadError(browser_, frame, ERR_FAILED, "failed",
                        service_.url("/next"));
  ASSERT_TRUE(WaitForMainUrl(kDataPagePrefix));
  EXPECT_NE(BodyText().find("错误码: 失败 (-2)"), std::string::npos);
  // One probe in all: the cancelled load asked none.
  EXPECT_EQ(probe_.requests().size(), 1u);
}

TEST_F(LoadErrorTest, UnreachablePageShowsTheErrorPageWhileTheNetworkAnswers) {
  UseProbeHost(probe_.host());
  ASSERT_TRUE(OpenStartPage());
  const std::string failed_url = "http://" + ClosedHost() + "/lesson?id=3";

  browser_->GetMainFrame()->LoadURL(failed_url);
  ASSERT_TRUE(WaitForMainUrl(kDataPagePrefix));
  EXPECT_EQ(probe_.requests().size(), 1u);

  const std::string text = BodyText();
  EXPECT_NE(text.find("页面加载失败"), std::string::npos) << text;
  EXPECT_NE(text.find("URL: " + failed_url), std::string::npos) << text;
  EXPECT_NE(text.find("错误码: 链接拒绝 (-102)"), std::string::npos) << text;
  // The script's value comes back as quoted text, which is why the expected strings carry quotes
  // of their own.
  EXPECT_EQ(test_support::EvaluateInMainFrame(
                browser_, "document.querySelector('a').href"),
            "\"" + failed_url + "\"");
  EXPECT_EQ(test_support::EvaluateInMainFrame(
                browser_, "document.querySelector('input').value"),
            "\"清理缓存\"");
}

TEST_F(LoadErrorTest, WithoutNetworkTheMainFrameShowsSolvendaError) {
  // The probe is refused too, which the handler takes as no network, so the internal page is
  // chosen instead of the data page.
  UseProbeHost(ClosedHost());
  ASSERT_TRUE(OpenStartPage());

  browser_->GetMainFrame()->LoadURL("http://" + ClosedHost() + "/lesson");
  ASSERT_TRUE(WaitForMainUrl(kSolvendaErrorUrl));
  // The resource folder's page, under the address the client asked for.
  EXPECT_EQ(MainUrl(), kSolvendaErrorUrl);
  EXPECT_FALSE(BodyText().empty());
}

TEST_F(LoadErrorTest, MissingSolvendaErrorPageIsNotLoadedAgain) {
  UseProbeHost(ClosedHost());
  ASSERT_TRUE(OpenStartPage());
  const int answers = Answers(false);
  // The address that failed is the error page itself. Loading it again could fail again and ask
  // the probe again, round after round.
  handler_->OnLoadError(browser_, browser_->GetMainFrame(), ERR_FILE_NOT_FOUND,
                        "", kSolvendaErrorUrl);
  // Before the answer nothing would have been loaded in any case, so the checks below mean
  // something only after it.
  ASSERT_TRUE(WaitForAnswer(false, answers));
  EXPECT_FALSE(browser_->IsLoading());
  EXPECT_EQ(MainUrl(), service_.url("/start"));
}

TEST_F(LoadErrorTest, CertificateDateErrorShowsSystemTimeError) {
  UseProbeHost(probe_.host());
  ASSERT_TRUE(OpenStartPage());
  // The probe host answers here, yet the date error leads to its own page and not to the general
  // data page.
  handler_->OnLoadError(browser_, browser_->GetMainFrame(),
                        ERR_CERT_DATE_INVALID, "date", "https://a.example/");
  ASSERT_TRUE(WaitForMainUrl(kSystemTimeErrorUrl));
  EXPECT_EQ(MainUrl(), kSystemTimeErrorUrl);
}

TEST_F(LoadErrorTest, DuringAClassOnlyTheClassroomFrameCounts) {
  UseProbeHost(probe_.host());
  // The handler is not handed this context but reports its classroom state in the log. It lives
  // until the test body ends, before TearDown closes the browser.
  auto context = std::make_unique<MainContextImpl>(
      CefCommandLine::CreateCommandLine(), true, true);
  ASSERT_TRUE(OpenStartPage());
  CefRefPtr<CefFrame> frame = browser_->GetMainFrame();

  // The identifier matches no frame of this browser, so the failure is logged and goes no further.
  context->SetEnterClassRoom(true, "another-frame", "class");
  handler_->OnLoadError(browser_, frame, ERR_CONNECTION_REFUSED, "refused",
                        service_.url("/ad"));
  EXPECT_TRUE(MainContextEnv::LogHas("OnLoadError: " + service_.url("/ad")));
  EXPECT_TRUE(MainContextEnv::LogHas("in_class_room:1"));
  EXPECT_EQ(MainUrl(), service_.url("/start"));

  context->SetEnterClassRoom(true, frame->GetIdentifier(), "class");
  handler_->OnLoadError(browser_, frame, ERR_CONNECTION_REFUSED, "refused",
                        service_.url("/room"));
  ASSERT_TRUE(WaitForMainUrl(kDataPagePrefix));
  EXPECT_NE(BodyText().find("(-102)"), std::string::npos);
  // Only the classroom frame's failure asked the network.
  EXPECT_EQ(probe_.requests().size(), 1u);
}

TEST_F(LoadErrorTest, ALateAnswerLeavesANewerPageAlone) {
  UseProbeHost(held_.host());
  service_.Route("/next", Html("<html><body>next</body></html>"));
  ASSERT_TRUE(OpenStartPage());
  browser_->GetMainFrame()->LoadURL("http://" + ClosedHost() + "/lesson");
  // One arrival means that the load has failed and its probe is waiting, so the next navigation
  // surely falls between failure and answer.
  ASSERT_TRUE(RunUntil([&] { return held_endpoint_->arrivals() == 1; }));

  // The user goes on before the network answers.
  browser_->GetMainFrame()->LoadURL(service_.url("/next"));
  ASSERT_TRUE(WaitForMainUrl(service_.url("/next")));
  const int answers = Answers(true);
  held_endpoint_->Release();
  ASSERT_TRUE(WaitForAnswer(true, answers));
  EXPECT_TRUE(
      MainContextEnv::LogHas("the page that failed is gone or was left"));
  EXPECT_FALSE(browser_->IsLoading());
  EXPECT_EQ(MainUrl(), service_.url("/next"));
  EXPECT_NE(BodyText().find("next"), std::string::npos);
}

TEST_F(LoadErrorTest, AnAnswerAfterTheBrowserClosedShowsNothing) {
  UseProbeHost(held_.host());
  ASSERT_TRUE(OpenStartPage());
  browser_->GetMainFrame()->LoadURL("http://" + ClosedHost() + "/lesson");
  ASSERT_TRUE(RunUntil([&] { return held_endpoint_->arrivals() == 1; }));

  ASSERT_TRUE(delegate_.CloseAndWait(browser_));
  // Other tests may have logged this line already, so the test compares counts: exactly one more
  // is expected after the release.
  const int gone = MainContextEnv::CountInLog("the page that failed is gone");
  const int answers = Answers(true);
  held_endpoint_->Release();
  ASSERT_TRUE(WaitForAnswer(true, answers));
  EXPECT_EQ(MainContextEnv::CountInLog("the page that failed is gone"),
            gone + 1);
  // browser_ still holds a reference, so the closed browser can be asked whether it is valid.
  EXPECT_FALSE(browser_->IsValid());
}

}  // namespace
}  // namespace client
