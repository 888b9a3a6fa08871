// The root window manager with the real client: main windows and popup
// windows made through the client handler, browsers no root window hosts,
// the quit once everything is gone, and the confirmation the user answers
// before popup windows are closed with the rest.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "handler/default_client_handler.h"
#include "include/base/cef_bind.h"
#include "include/cef_native_window.h"
#include "include/cef_task.h"
#include "tests/support/alert_answerer.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_context_env.h"
#include "tests/windows/window_test_util.h"
#include "windows/root_window_manager_impl.h"

namespace test_support {
namespace {

constexpr char kQuit[] = "退出";
constexpr char kCancel[] = "取消";
constexpr char kConfirmMessage[] =
    "关闭此窗口将退出客户端，所有教室同步关闭，确定退出吗？";

// Runs the UI loop until the tasks posted so far have run.
bool DrainPostedTasks() {
  bool ran = false;
  CefPostTask(TID_UI, base::BindOnce([](bool* ran) { *ran = true; }, &ran));
  return RunUntil([&ran] { return ran; });
}

class RootWindowManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.Route("/main", Html("<html><body>main</body></html>"));
    server_.Route("/popup", Html("<html><body>popup</body></html>"));
    // Closed after the answer, so that no idle connection holds up the
    // server's shutdown.
    server_.Route("/favicon.ico", Html("", 404));
  }

  // |switches| for the main context; false without a display.
  bool Start(const std::vector<std::string>& switches = {}) {
    env_ = std::make_unique<MainContextEnv>(switches);
    return env_->initialized();
  }

  client::RootWindowManager* manager() { return env_->manager(); }

  CefRefPtr<client::RootWindow> OpenMain() {
    CefRefPtr<client::RootWindow> main =
        env_->OpenMainWindow(server_.url("/main"));
    if (main && !WaitForPage(main->GetBrowser(), "/main"))
      return nullptr;
    return main;
  }

  // Opens a popup that the client hosts in a window of its own.
  CefRefPtr<CefBrowser> OpenPopup(CefRefPtr<client::RootWindow> opener,
                                  int expected_popup_windows) {
    if (!EvaluateInMainFrame(opener->GetBrowser(),
                             "window.open('/popup?usescefaspopup=1'); 0")) {
      return nullptr;
    }
    CefRefPtr<CefBrowser> popup;
    const bool opened = RunUntil([&] {
      popup = FindPopupOf(opener->GetBrowser());
      return popup && WindowOfBrowser(popup) &&
             manager()->popup_window_count() == expected_popup_windows;
    });
    return opened ? popup : nullptr;
  }

  FakeHttpServer server_;
  std::unique_ptr<MainContextEnv> env_;
};

TEST_F(RootWindowManagerTest, CountsPopupWindowsAndQuitsAfterTheLastWindow) {
  if (!Start())
    GTEST_SKIP() << "no display";
  AlertAnswerer answerer(kQuit);
  CefRefPtr<client::RootWindow> main = OpenMain();
  ASSERT_TRUE(main);
  EXPECT_EQ(manager()->GetActiveRootWindow(), main);
  EXPECT_EQ(manager()->popup_window_count(), 0);

  CefRefPtr<CefBrowser> popup = OpenPopup(main, 1);
  ASSERT_TRUE(popup);
  // The popup window has the client's own title bar.
  EXPECT_TRUE(WindowOfBrowser(popup)->GetViewForID(client::ID_CLOSE_BUTTON));

  // Closing the opener's popups leaves the main window open.
  manager()->AbortOrClosePopup(main->GetBrowser()->GetIdentifier(), -1);
  ASSERT_TRUE(RunUntil([&] {
    return !popup->IsValid() && manager()->popup_window_count() == 0;
  }));
  ASSERT_TRUE(DrainPostedTasks());
  EXPECT_EQ(env_->quit_count(), 0);
  EXPECT_TRUE(main->GetBrowser()->IsValid());

  // Without popup windows the main window closes without asking.
  CefRefPtr<CefBrowser> browser = main->GetBrowser();
  main->Close(false);
  ASSERT_TRUE(RunUntil([&] { return env_->quit_count() == 1; }));
  EXPECT_FALSE(browser->IsValid());
  EXPECT_FALSE(manager()->GetActiveRootWindow());
  EXPECT_TRUE(answerer.alerts().empty());
}

TEST_F(RootWindowManagerTest, AbortOrCloseAllPopupsClosesEveryHostedPopup) {
  if (!Start())
    GTEST_SKIP() << "no display";
  CefRefPtr<client::RootWindow> main = OpenMain();
  ASSERT_TRUE(main);
  CefRefPtr<CefBrowser> first = OpenPopup(main, 1);
  ASSERT_TRUE(first);
  ASSERT_TRUE(EvaluateInMainFrame(main->GetBrowser(),
                                  "window.open('/popup?usescefaspopup=1'); 0"));
  ASSERT_TRUE(RunUntil([&] { return manager()->popup_window_count() == 2; }));

  manager()->AbortOrClosePopup(main->GetBrowser()->GetIdentifier(), -1);
  EXPECT_TRUE(RunUntil([&] {
    return manager()->popup_window_count() == 0 &&
           !FindPopupOf(main->GetBrowser());
  }));
  EXPECT_TRUE(main->GetBrowser()->IsValid());
}

TEST_F(RootWindowManagerTest, AbortOrCloseAllPopupsClosesPopupsNoWindowHosts) {
  // Default popups: the engine shows them with a minimal client, as browsers
  // that no root window hosts.
  if (!Start({"use-default-popup"}))
    GTEST_SKIP() << "no display";
  CefRefPtr<client::RootWindow> main = OpenMain();
  ASSERT_TRUE(main);
  CefRefPtr<CefBrowser> popup = OpenPopup(main, 0);
  ASSERT_TRUE(popup);
  EXPECT_TRUE(client::DefaultClientHandler::GetForClient(
      popup->GetHost()->GetClient()));

  manager()->AbortOrClosePopup(main->GetBrowser()->GetIdentifier(), -1);
  EXPECT_TRUE(RunUntil([&] { return !popup->IsValid(); }));
  EXPECT_TRUE(main->GetBrowser()->IsValid());
}

TEST_F(RootWindowManagerTest, AnotherBrowserKeepsTheLoopRunningUntilItCloses) {
  if (!Start())
    GTEST_SKIP() << "no display";
  CefRefPtr<client::RootWindow> main = OpenMain();
  ASSERT_TRUE(main);
  // A browser that no root window hosts, counted by its client.
  CefWindowInfo info;
  info.hidden = true;
  CefRefPtr<CefBrowser> other = CefBrowserHost::CreateBrowserSync(
      info, new client::DefaultClientHandler(true), server_.url("/popup"),
      CefBrowserSettings(), nullptr, nullptr);
  ASSERT_TRUE(other);

  CefRefPtr<CefBrowser> browser = main->GetBrowser();
  main->Close(false);
  ASSERT_TRUE(RunUntil([&] {
    return !browser->IsValid() && !manager()->GetActiveRootWindow();
  }));
  ASSERT_TRUE(DrainPostedTasks());
  EXPECT_EQ(env_->quit_count(), 0);

  other->GetHost()->CloseBrowser(true);
  EXPECT_TRUE(RunUntil([&] { return env_->quit_count() == 1; }));
}

TEST_F(RootWindowManagerTest, CancelledConfirmationKeepsEveryWindowOpen) {
  if (!Start())
    GTEST_SKIP() << "no display";
  CefRefPtr<client::RootWindow> main = OpenMain();
  ASSERT_TRUE(main);
  CefRefPtr<CefBrowser> popup = OpenPopup(main, 1);
  ASSERT_TRUE(popup);

  // While the alert is on screen a second close request is refused.
  bool second_request = true;
  AlertAnswerer answerer(kCancel, [&] {
    second_request = manager()->ConfirmCloseWithPopups(nullptr);
  });
  manager()->CloseAllWindows(false);
  ASSERT_EQ(answerer.alerts().size(), 1u);
  EXPECT_EQ(answerer.alerts()[0].header, "Solvenda");
  EXPECT_EQ(answerer.alerts()[0].message, kConfirmMessage);
  EXPECT_EQ(answerer.alerts()[0].buttons,
            (std::vector<std::string>{kCancel, kQuit}));
  EXPECT_FALSE(second_request);
  EXPECT_TRUE(
      MainContextEnv::LogHas("close confirmation already on "
                             "screen"));
  EXPECT_TRUE(
      MainContextEnv::LogHas("popup_window_count:1, asking for confirmation"));
  EXPECT_TRUE(MainContextEnv::LogHas("close confirmed:0"));
  EXPECT_TRUE(MainContextEnv::LogHas("close cancelled by user"));
  ASSERT_TRUE(DrainPostedTasks());
  EXPECT_FALSE(manager()->close_confirmed());
  EXPECT_TRUE(main->GetBrowser()->IsValid());
  EXPECT_TRUE(popup->IsValid());
  EXPECT_EQ(manager()->popup_window_count(), 1);

  // A later close asks again; this time the user quits.
  answerer.set_label(kQuit);
  manager()->CloseAllWindows(false);
  EXPECT_EQ(answerer.alerts().size(), 2u);
  EXPECT_TRUE(manager()->close_confirmed());
  EXPECT_TRUE(MainContextEnv::LogHas("close confirmed:1"));
  EXPECT_TRUE(RunUntil([&] { return env_->quit_count() == 1; }));
  EXPECT_FALSE(popup->IsValid());
}

TEST_F(RootWindowManagerTest, ForcedCloseNeverAsksAndStaysConfirmed) {
  if (!Start())
    GTEST_SKIP() << "no display";
  CefRefPtr<client::RootWindow> main = OpenMain();
  ASSERT_TRUE(main);
  ASSERT_TRUE(OpenPopup(main, 1));
  AlertAnswerer answerer(kCancel);

  manager()->CloseAllWindows(true);
  EXPECT_TRUE(manager()->close_confirmed());
  EXPECT_TRUE(RunUntil([&] { return env_->quit_count() == 1; }));
  EXPECT_TRUE(answerer.alerts().empty());
  EXPECT_TRUE(manager()->close_confirmed());
}

// Asked on another thread, the window handle is the X11 id of the active
// window's browser as the main thread last saw it; once no window is left
// the stored handle names no window any more.
TEST_F(RootWindowManagerTest, AnotherThreadGetsTheActiveWindowsHandle) {
  if (!Start())
    GTEST_SKIP() << "no display";
  CefRefPtr<client::RootWindow> main = OpenMain();
  ASSERT_TRUE(main);
  void* const widget = main->GetWindowHandle();
  ASSERT_TRUE(widget);
  ASSERT_TRUE(RunUntil([&] { return CefGetNativeWindowId(widget) != 0; }));
  const std::string expected = std::to_string(CefGetNativeWindowId(widget));
  // The handle and the tablet server name a worker thread gets.
  auto ask_from_worker = [this] {
    std::pair<std::string, std::string> answer("", "unset");
    std::thread worker([&] {
      int bar_height = 0;
      float scale = 0;
      answer.first = env_->context()->GetNativeWindowHandle(
          bar_height, answer.second, scale);
    });
    worker.join();
    return answer;
  };
  EXPECT_EQ(ask_from_worker(), std::make_pair(expected, std::string()));

  CefRefPtr<CefBrowser> browser = main->GetBrowser();
  main->Close(true);
  ASSERT_TRUE(RunUntil([&] { return env_->quit_count() == 1; }));
  EXPECT_FALSE(browser->IsValid());
  // No window: the stored handle stands, names no window, and the name is
  // left alone.
  EXPECT_EQ(ask_from_worker(),
            std::make_pair(std::string("0"), std::string("unset")));
}

// A task that a manager posted to itself belongs to that manager: once it
// is gone the task reaches nothing, not even a new manager in its place.
TEST_F(RootWindowManagerTest, ATaskOfAManagerThatWentReachesNoLaterOne) {
  if (!Start())
    GTEST_SKIP() << "no display";
  std::optional<client::RootWindowManagerImpl> other;
  other.emplace(true);
  other->OtherBrowserCreated(7, 0);
  // The browser's close is reported from another thread, so it is posted.
  std::thread worker([&] { other->OtherBrowserClosed(7, 0); });
  worker.join();
  other.reset();
  other.emplace(true);
  other->OtherBrowserCreated(8, 0);
  ASSERT_TRUE(DrainPostedTasks());
  EXPECT_EQ(env_->quit_count(), 0);

  // The new manager's own last browser still ends the loop.
  other->OtherBrowserClosed(8, 0);
  EXPECT_TRUE(RunUntil([&] { return env_->quit_count() == 1; }));
}

// At shutdown the manager goes first and the browser layer then closes what
// is still open: the window's last reports find neither its manager nor its
// root window, which went with the manager.
TEST_F(RootWindowManagerTest, AWindowStillOpenAtShutdownOutlivesItsManager) {
  if (!Start())
    GTEST_SKIP() << "no display";
  CefRefPtr<CefBrowser> browser;
  {
    CefRefPtr<client::RootWindow> main = OpenMain();
    ASSERT_TRUE(main);
    browser = main->GetBrowser();
  }
  env_->context()->Shutdown();
  EXPECT_FALSE(env_->manager());
  EXPECT_FALSE(browser->IsValid());
  EXPECT_TRUE(DrainPostedTasks());
  EXPECT_EQ(env_->quit_count(), 0);
}

}  // namespace
}  // namespace test_support
