// The popup rule of the client's windows: a page's window.open opens in a
// popup window of the client only when its address carries
// "usescefaspopup=1"; anything else goes to the user's web browser, at most
// one address a second, whoever asks and however.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_context_impl.h"
#include "app/main_message_loop_std.h"
#include "diagnostics/file_logger.h"
#include "handler/client_handler_std.h"
#include "handler/root_window_manager.h"
#include "handler/system_explorer.h"
#include "include/cef_app.h"
#include "include/cef_command_line.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/client_harness.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/recording_handler_delegate.h"
#include "tests/support/recording_url_handler.h"
#include "tests/support/temp_home.h"

namespace client {
namespace {

using test_support::FakeHttpServer;
using test_support::Html;
using test_support::RunUntil;

// Records what would have gone to the desktop's web browser.
class ScopedUrlOpener {
 public:
  ScopedUrlOpener() {
    tavri_util::SetUrlOpenerForTesting(
        [this](const std::string& url) { urls.push_back(url); });
  }
  ~ScopedUrlOpener() { tavri_util::SetUrlOpenerForTesting(nullptr); }

  // Written on the UI thread, where popups are decided.
  std::vector<std::string> urls;
};

// The clock that paces hand-overs to the desktop, moved by the test.
class ScopedHandOverClock {
 public:
  ScopedHandOverClock() {
    tavri_util::SetHandOverClockForTesting([this] { return now_; });
  }
  ~ScopedHandOverClock() { tavri_util::SetHandOverClockForTesting(nullptr); }

  // Lets the next address through.
  void PassInterval() { now_ += tavri_util::kDesktopHandOverInterval; }

 private:
  std::chrono::steady_clock::time_point now_;
};

std::string OpenScript(const std::string& url) {
  return "window.opened = window.open('" + url + "'); 0";
}

class PopupRuleTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    server_.Route("/start", Html("<html><body>start</body></html>"));
    handler_ = new ClientHandlerStd(&delegate_, false, server_.url("/start"));
    browser_ = test_support::CreateTestBrowser(server_.url("/start"), handler_);
    ASSERT_TRUE(browser_);
    ASSERT_TRUE(RunUntil([&] {
      return browser_->GetMainFrame()->GetURL().ToString() ==
                 server_.url("/start") &&
             !browser_->IsLoading();
    }));
  }

  void TearDown() override {
    EXPECT_TRUE(delegate_.CloseAndWait(browser_));
    if (handler_)
      handler_->DetachDelegate();
  }

  MainMessageLoopStd main_loop_;
  FakeHttpServer server_;
  ScopedUrlOpener opener_;
  ScopedHandOverClock clock_;
  test_support::RecordingHandlerDelegate delegate_;
  CefRefPtr<ClientHandlerStd> handler_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(PopupRuleTest, UnmarkedAddressesGoToTheSystemBrowser) {
  const std::string targets[] = {
      server_.url("/help"),
      server_.url("/help?usescefaspopup=0"),
      server_.url("/help?usescefaspopup=yes"),
  };
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    clock_.PassInterval();
    const size_t opened = opener_.urls.size();
    ASSERT_TRUE(
        test_support::EvaluateInMainFrame(browser_, OpenScript(target)));
    ASSERT_EQ(opener_.urls.size(), opened + 1);
    EXPECT_EQ(opener_.urls.back(), target);
    // No popup browser: the page's window.open got nothing.
    EXPECT_EQ(
        test_support::EvaluateInMainFrame(browser_, "window.opened === null"),
        "true");
    EXPECT_EQ(handler_->browser_count(), 1);
  }
}

TEST_F(PopupRuleTest, OnlyWebAddressesLeaveTheClient) {
  tavri_util::OpenUrlWithSystemExplorer("file:///etc/passwd");
  tavri_util::OpenUrlWithSystemExplorer("smb://server/share");
  tavri_util::OpenUrlWithSystemExplorer("not a url");
  tavri_util::OpenUrlWithSystemExplorer("javascript:alert(1)");
  EXPECT_TRUE(opener_.urls.empty());
  tavri_util::OpenUrlWithSystemExplorer("https://help.example/faq");
  EXPECT_EQ(opener_.urls, std::vector<std::string>{"https://help.example/faq"});
}

TEST_F(PopupRuleTest, PictureInPictureIsLeftToTheEngine) {
  CefWindowInfo window_info;
  CefRefPtr<CefClient> client = handler_;
  CefBrowserSettings settings;
  CefRefPtr<CefDictionaryValue> extra_info;
  bool no_javascript_access = false;
  EXPECT_FALSE(handler_->OnBeforePopup(
      browser_, browser_->GetMainFrame(), 1, server_.url("/video"), "",
      CEF_WOD_NEW_PICTURE_IN_PICTURE, true, CefPopupFeatures(), window_info,
      client, settings, extra_info, &no_javascript_access));
  EXPECT_FALSE(client);
  EXPECT_TRUE(opener_.urls.empty());
}

// What pages hand to the desktop, through the desktop's real hand-over
// (GIO and the default-handler list) to a recording stand-in for the
// user's browser: one address per interval, with a gesture or without,
// from the service's page or a page of another origin.
class HandOverPacingTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(recorder_.installed());
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    FileLogger::Instance()->SetModuleName("browser");
    FileLogger::Instance()->MakeLogFolder();
    // Each click on the page runs a handler that asks for many windows.
    const std::string page =
        "<html><body style='margin:0'>"
        "<div style='width:600px;height:400px' onclick=\"window.clicks = "
        "(window.clicks || 0) + 1; for (let i = 0; i < 200; i++) "
        "window.open('https://elsewhere.example/click/' + i);\">page</div>"
        "</body></html>";
    service_.Route("/page", Html(page));
    hostile_.Route("/page", Html(page));
    handler_ = new ClientHandlerStd(&delegate_, false, service_.url("/page"));
    browser_ = test_support::CreateTestBrowser(service_.url("/page"), handler_,
                                               /*hidden=*/false);
    ASSERT_TRUE(browser_);
  }

  void TearDown() override {
    EXPECT_TRUE(delegate_.CloseAndWait(browser_));
    if (handler_)
      handler_->DetachDelegate();
  }

  bool Load(const std::string& url) {
    browser_->GetMainFrame()->LoadURL(url);
    return test_support::WaitForScript(
        browser_,
        "location.href == '" + url + "' && document.readyState == 'complete'");
  }

  // Clicks until the page's handler has run; the view may take a moment to
  // map after the page painted.
  bool Click() {
    return RunUntil([&] {
      CefSendMouseClickForTesting(browser_, 20, 20, 1);
      return test_support::EvaluateInMainFrame(browser_, "window.clicks > 0") ==
             "true";
    });
  }

  bool Recorded(const std::string& url) {
    const std::vector<std::string> urls = recorder_.OpenedUrls();
    return std::find(urls.begin(), urls.end(), url) != urls.end();
  }

  test_support::RecordingUrlHandler recorder_;
  MainMessageLoopStd main_loop_;
  FakeHttpServer service_;
  // A second origin on 127.0.0.1.
  FakeHttpServer hostile_;
  ScopedHandOverClock clock_;
  test_support::RecordingHandlerDelegate delegate_;
  CefRefPtr<ClientHandlerStd> handler_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(HandOverPacingTest, OneAddressPerIntervalReachesTheDesktop) {
  struct Case {
    const char* name;
    FakeHttpServer* origin;
    std::function<bool()> ask;
    const char* first;
  };
  const Case cases[] = {
      {"another origin's script, without a gesture", &hostile_,
       [&] {
         return test_support::EvaluateInMainFrame(
                    browser_,
                    "for (let i = 0; i < 200; i++) "
                    "window.open('https://elsewhere.example/script/' + i); 0")
             .has_value();
       },
       "https://elsewhere.example/script/0"},
      {"another origin's click handler", &hostile_, [&] { return Click(); },
       "https://elsewhere.example/click/0"},
      {"the service page's click handler", &service_, [&] { return Click(); },
       "https://elsewhere.example/click/0"},
  };
  std::vector<std::string> expected;
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(c.origin->url("/page")));
    clock_.PassInterval();
    ASSERT_TRUE(c.ask());
    expected.push_back(c.first);
    // Everything the page asked for has been decided: one interval later
    // the next address goes through, and only the first came before it.
    clock_.PassInterval();
    const std::string next =
        "https://elsewhere.example/next/" + std::to_string(++index);
    ASSERT_TRUE(test_support::EvaluateInMainFrame(browser_, OpenScript(next)));
    expected.push_back(next);
    ASSERT_TRUE(RunUntil([&] { return Recorded(c.first) && Recorded(next); }));
    std::vector<std::string> opened = recorder_.OpenedUrls();
    std::sort(opened.begin(), opened.end());
    std::vector<std::string> wanted = expected;
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(opened, wanted);
  }
  // Each hand-over is logged, and the refusals, at most one line per
  // interval, with their count.
  EXPECT_TRUE(RunUntil([] {
    return test_support::ClientHarness::ReadLogs().find(
               "to the desktop: https://elsewhere.example/next/3") !=
           std::string::npos;
  }));
  const std::string logs = test_support::ClientHarness::ReadLogs();
  EXPECT_NE(logs.find("refused, another address went to the desktop less "
                      "than 1000 ms ago: https://elsewhere.example/script/1"),
            std::string::npos)
      << logs;
  EXPECT_NE(logs.find("198 more addresses refused meanwhile"),
            std::string::npos)
      << logs;
}

// A process of its own that starts the browser layer through the main
// context, so that the root window manager makes the popup windows.
class PopupWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.Route("/start", Html("<html><body>start</body></html>"));
    server_.Route("/popup", Html("<html><body>popup</body></html>"));
    context_ = std::make_unique<MainContextImpl>(
        CefCommandLine::CreateCommandLine(), false, true);
    static char program[] = "handler_tests";
    static char* argv[] = {program, nullptr};
    CefMainArgs args;
    args.argc = 1;
    args.argv = argv;
    CefSettings settings;
    settings.cache_path = cache_.path() + "/Cache2";
    settings.root_cache_path = cache_.path();
    if (!context_->Initialize(args, settings, nullptr, nullptr, nullptr))
      GTEST_SKIP() << "no display";
    initialized_ = true;
    manager_ = context_->GetRootWindowManager();
    ASSERT_TRUE(manager_);

    handler_ = new ClientHandlerStd(&delegate_, false, server_.url("/start"));
    CefWindowInfo window_info;
    window_info.hidden = true;
    browser_ = CefBrowserHost::CreateBrowserSync(
        window_info, handler_, server_.url("/start"), CefBrowserSettings(),
        nullptr, nullptr);
    ASSERT_TRUE(browser_);
    ASSERT_TRUE(RunUntil([&] {
      return browser_->GetMainFrame()->GetURL().ToString() ==
                 server_.url("/start") &&
             !browser_->IsLoading();
    }));
  }

  void TearDown() override {
    EXPECT_TRUE(delegate_.CloseAndWait(browser_));
    if (handler_)
      handler_->DetachDelegate();
    if (manager_) {
      manager_->CloseAllWindows(true);
      EXPECT_TRUE(
          RunUntil([&] { return manager_->popup_window_count() == 0; }));
    }
    if (initialized_)
      context_->Shutdown();
  }

  MainMessageLoopStd main_loop_;
  test_support::TempDir cache_;
  FakeHttpServer server_;
  ScopedUrlOpener opener_;
  std::unique_ptr<MainContextImpl> context_;
  bool initialized_ = false;
  RootWindowManager* manager_ = nullptr;
  test_support::RecordingHandlerDelegate delegate_;
  CefRefPtr<ClientHandlerStd> handler_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(PopupWindowTest, MarkedAddressOpensAClientPopupWindow) {
  // The marker counts in any letter case.
  const std::string target = server_.url("/popup?UsesCefAsPopup=1");
  ASSERT_TRUE(test_support::EvaluateInMainFrame(browser_, OpenScript(target)));
  EXPECT_TRUE(opener_.urls.empty());
  ASSERT_TRUE(RunUntil([&] { return manager_->popup_window_count() == 1; }));
  EXPECT_EQ(
      test_support::EvaluateInMainFrame(browser_, "window.opened !== null"),
      "true");
  // A second web view hosts the popup, in a window with a handler of its
  // own: the opener's handler still counts one browser.
  EXPECT_TRUE(RunUntil([] { return CefLiveWebViewCountForTesting() == 2; }));
  EXPECT_EQ(handler_->browser_count(), 1);

  // Closing the opener takes its popups with it.
  browser_->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(RunUntil([&] { return delegate_.Count("OnBrowserClosed") > 0; }));
  EXPECT_TRUE(RunUntil([&] { return manager_->popup_window_count() == 0; }));
}

TEST_F(PopupWindowTest, ModifiedClickOpensANewRootWindow) {
  CefRefPtr<CefFrame> frame = browser_->GetMainFrame();
  EXPECT_FALSE(handler_->OnOpenURLFromTab(
      browser_, frame, server_.url("/popup"), CEF_WOD_CURRENT_TAB, true));
  EXPECT_EQ(CefLiveWebViewCountForTesting(), 1);

  EXPECT_TRUE(handler_->OnOpenURLFromTab(browser_, frame, server_.url("/popup"),
                                         CEF_WOD_NEW_BACKGROUND_TAB, true));
  EXPECT_TRUE(RunUntil([] { return CefLiveWebViewCountForTesting() == 2; }));
  // A window of its own, not a popup of this browser.
  EXPECT_EQ(manager_->popup_window_count(), 0);
  EXPECT_TRUE(opener_.urls.empty());
}

}  // namespace
}  // namespace client
