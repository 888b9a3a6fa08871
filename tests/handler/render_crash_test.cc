// A client window's renderer dies: the page is remembered and the loading
// page shown; a fifth death within ten seconds of the first shows the crash
// page instead and remembers nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "app/main_context_impl.h"
#include "app/main_message_loop_std.h"
#include "diagnostics/file_logger.h"
#include "handler/client_handler_std.h"
#include "include/cef_command_line.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_context_env.h"
#include "tests/support/recording_handler_delegate.h"

namespace client {
namespace {

using test_support::Html;
using test_support::MainContextEnv;
using test_support::RunUntil;

constexpr char kLoadingUrl[] = "http://tests/loading";
constexpr char kRenderCrashUrl[] = "http://tests/render_crash";
constexpr char kRestoredLine[] =
    "Render process terminated with status:PROCESS_WAS_KILLED, (";
constexpr char kBurstLine[] = "In 10 seconds crash 5 more times, ignore it";

class RenderCrashTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    FileLogger::Instance()->MakeLogFolder();
    context_ = std::make_unique<MainContextImpl>(
        CefCommandLine::CreateCommandLine(), true, true);
    server_.Route("/room", Html("<html><body>room</body></html>"));
    handler_ = new ClientHandlerStd(&delegate_, false, server_.url("/room"));
  }

  void TearDown() override {
    EXPECT_TRUE(delegate_.CloseAndWait(browser_));
    if (handler_)
      handler_->DetachDelegate();
  }

  bool OpenRoom() {
    browser_ = test_support::CreateTestBrowser(server_.url("/room"), handler_);
    return browser_ && Shows(server_.url("/room"));
  }

  // The main frame has finished loading |url|.
  bool Shows(const std::string& url) {
    return RunUntil([&] {
      return browser_->GetMainFrame()->GetURL().ToString() == url &&
             !browser_->IsLoading();
    });
  }

  int AddressCount(const std::string& url) const {
    return static_cast<int>(std::count(delegate_.addresses.begin(),
                                       delegate_.addresses.end(), url));
  }

  // Log lines of the termination callback: its entry lines, and the lines
  // of normal handling and of a burst. The log is the process's, so tests
  // count from where they start.
  struct Lines {
    int entries = 0;
    int restored = 0;
    int bursts = 0;
    bool operator==(const Lines&) const = default;
  };
  static Lines CountLines() {
    Lines lines;
    lines.restored = MainContextEnv::CountInLog(kRestoredLine);
    lines.bursts = MainContextEnv::CountInLog(kBurstLine);
    lines.entries = MainContextEnv::CountInLog("[OnRenderProcessTerminated]") -
                    lines.restored - lines.bursts;
    return lines;
  }
  // Waits until the log holds |expected| more lines than |start|.
  static bool LoggedSince(const Lines& start, const Lines& expected) {
    auto since = [&start] {
      const Lines now = CountLines();
      return Lines{now.entries - start.entries, now.restored - start.restored,
                   now.bursts - start.bursts};
    };
    if (RunUntil([&] { return since() == expected; }, 5000))
      return true;
    const Lines got = since();
    ADD_FAILURE() << "entries " << got.entries << ", restored " << got.restored
                  << ", bursts " << got.bursts;
    return false;
  }

  // Ends the web process; the page that follows has finished loading.
  bool KillRenderer(const std::string& next_url) {
    const int shown = AddressCount(next_url);
    CefTerminateWebProcessForTesting(browser_);
    return RunUntil([&] { return AddressCount(next_url) > shown; }) &&
           Shows(next_url);
  }

  MainMessageLoopStd main_loop_;
  std::unique_ptr<MainContextImpl> context_;
  test_support::FakeHttpServer server_;
  test_support::RecordingHandlerDelegate delegate_;
  CefRefPtr<ClientHandlerStd> handler_;
  CefRefPtr<CefBrowser> browser_;
  // The clock of tests that time terminations themselves.
  int64_t clock_ms_ = 50000;
  int clock_readings_ = 0;
};

TEST_F(RenderCrashTest, KilledRendererShowsLoadingAndRemembersThePage) {
  ASSERT_TRUE(OpenRoom());
  const Lines start = CountLines();
  ASSERT_TRUE(KillRenderer(kLoadingUrl));
  EXPECT_EQ(context_->GetLoadingUrl(), server_.url("/room"));
  EXPECT_TRUE(LoggedSince(start, {1, 1, 0}));
  // The loading page came in a new web process that works.
  EXPECT_EQ(test_support::EvaluateInMainFrame(browser_, "1 + 1"), "2");

  // Dying under the loading page keeps the page remembered before, which
  // the window brings back after the loading page.
  ASSERT_TRUE(KillRenderer(kLoadingUrl));
  EXPECT_EQ(context_->GetLoadingUrl(), server_.url("/room"));
  EXPECT_TRUE(LoggedSince(start, {2, 2, 0}));
}

TEST_F(RenderCrashTest, FifthTerminationWithinTenSecondsShowsTheCrashPage) {
  // The terminations are timed by the test's clock, two seconds apart, so
  // the fifth comes 8 s after the first however long the machine takes to
  // end and restart web processes. The window's bounds are the policy's
  // unit test's to show.
  handler_->SetCrashClockForTesting([this] {
    ++clock_readings_;
    return clock_ms_;
  });
  ASSERT_TRUE(OpenRoom());
  const Lines start = CountLines();
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE("termination " + std::to_string(i));
    if (i > 1) {
      browser_->GetMainFrame()->LoadURL(server_.url("/room"));
      ASSERT_TRUE(Shows(server_.url("/room")));
    }
    context_->SetLoadingUrl("");
    ASSERT_TRUE(KillRenderer(kLoadingUrl));
    EXPECT_EQ(context_->GetLoadingUrl(), server_.url("/room"));
    clock_ms_ += 2000;
  }

  constexpr char kUntouched[] = "http://untouched.invalid/";
  context_->SetLoadingUrl(kUntouched);
  ASSERT_TRUE(KillRenderer(kRenderCrashUrl));
  EXPECT_EQ(clock_readings_, 5);
  EXPECT_EQ(context_->GetLoadingUrl(), kUntouched);
  EXPECT_EQ(AddressCount(kLoadingUrl), 4);
  EXPECT_TRUE(LoggedSince(start, {5, 4, 1}));
  EXPECT_FALSE(
      test_support::EvaluateInMainFrame(browser_, "document.body.innerText")
          .value_or("")
          .empty());
}

}  // namespace
}  // namespace client
