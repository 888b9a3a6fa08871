// The popup rule of the client's windows: a page's window.open opens in a
// popup window of the client only when its address carries
// "usescefaspopup=1"; anything else goes to the user's web browser.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_context_impl.h"
#include "app/main_message_loop_std.h"
#include "handler/client_handler_std.h"
#include "handler/root_window_manager.h"
#include "handler/system_explorer.h"
#include "include/cef_app.h"
#include "include/cef_command_line.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/recording_handler_delegate.h"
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
