// What closing the main window does: during a class (or a study-material
// download) the classroom page hears "Shutdown" and "LeaveClass" and the
// window stays open; otherwise it closes. The security lock stops the title
// bar's buttons; popup windows close at once; a start page that never
// arrives is replaced by the error page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "include/views/cef_views_testing.h"
#include "tests/support/alert_answerer.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_context_env.h"
#include "tests/windows/window_test_util.h"

namespace test_support {
namespace {

using client::ID_CLOSE_BUTTON;
using client::ID_MAX_BUTTON;
using client::ID_MIN_BUTTON;

// The page records every push it hears.
constexpr char kClassroomPage[] =
    "<html><head><script>window.pushes = [];"
    "function onCefCallback(o) { pushes.push(o); }"
    "</script></head><body>classroom</body></html>";

class WindowCloseTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.Route("/room", Html(kClassroomPage));
    server_.Route("/popup", Html("<html><body>popup</body></html>"));
    server_.Route("/favicon.ico", Html("", 404));
  }

  bool Start(const std::vector<std::string>& switches = {}) {
    env_ = std::make_unique<MainContextEnv>(switches);
    return env_->initialized();
  }

  // The classroom page in the main window, laid out as a page.
  bool OpenRoom() {
    main_ = env_->OpenMainWindow(server_.url("/room"));
    if (!main_ || !WaitForPage(main_->GetBrowser(), "/room"))
      return false;
    window_ = WindowOf(main_);
    return RunUntil([&] {
      return window_->IsMaximized() &&
             TitleBarView(main_, ID_MAX_BUTTON)->IsDrawn();
    });
  }

  // Lets the client's posted work and the page's scripts run.
  bool Settle() {
    bool ran = false;
    CefPostTask(TID_UI, base::BindOnce([](bool* ran) { *ran = true; }, &ran));
    return RunUntil([&ran] { return ran; }) &&
           EvaluateInMainFrame(main_->GetBrowser(), "0");
  }

  // The class is over, so that the fixture can close everything.
  void EndClass() {
    env_->context()->SetEnterClassRoom(false, CefString(), std::string());
    env_->context()->SetDownloadingSM(false);
  }

  FakeHttpServer server_;
  std::unique_ptr<MainContextEnv> env_;
  CefRefPtr<client::RootWindow> main_;
  CefRefPtr<CefWindow> window_;
};

TEST_F(WindowCloseTest, ClosingDuringAClassTellsThePageAndStaysOpen) {
  if (!Start())
    GTEST_SKIP() << "no display";
  ASSERT_TRUE(OpenRoom());
  CefRefPtr<CefBrowser> browser = main_->GetBrowser();
  const CefString frame = browser->GetMainFrame()->GetIdentifier();
  const struct {
    const char* name;
    bool in_class;
    bool downloading;
    bool forced_close_all;
  } cases[] = {
      {"close button in class", true, false, false},
      {"close button while downloading", false, true, false},
      {"forced close of all windows in class", true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaving a class keeps the classroom frame known.
    env_->context()->SetEnterClassRoom(c.in_class, frame, "数学");
    env_->context()->SetDownloadingSM(c.downloading);
    ASSERT_TRUE(EvaluateInMainFrame(browser, "pushes = []; 0"));
    if (c.forced_close_all) {
      env_->manager()->CloseAllWindows(true);
    } else {
      ASSERT_TRUE(ClickUntilLogged(TitleBarView(main_, ID_CLOSE_BUTTON),
                                   "ID_CLOSE_BUTTON"));
    }
    ASSERT_TRUE(WaitForScript(browser, "pushes.length === 2"));
    EXPECT_EQ(EvaluateInMainFrame(
                  browser,
                  "pushes.map(p => p.funcName + ':' + p.params.code + ':' + "
                  "Object.keys(p).length + Object.keys(p.params).length)"
                  ".join('|')"),
              "\"Shutdown:0:21|LeaveClass:0:21\"");
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(browser->IsValid());
    EXPECT_FALSE(window_->IsClosed());
  }
  // Logged before the pushes went to the page.
  EXPECT_EQ(
      MainContextEnv::CountInLog("callback to fe, Shutdown and LeaveClass"), 3);
  EXPECT_TRUE(MainContextEnv::LogHas("frame count:1"));
  EXPECT_TRUE(
      MainContextEnv::LogHas("main frame name:, id:" + frame.ToString()));
  EXPECT_EQ(env_->quit_count(), 0);
  EndClass();
}

TEST_F(WindowCloseTest, ClassroomFrameGoneClosesTheOrdinaryWay) {
  if (!Start())
    GTEST_SKIP() << "no display";
  ASSERT_TRUE(OpenRoom());
  CefRefPtr<CefBrowser> browser = main_->GetBrowser();
  env_->context()->SetEnterClassRoom(true, "no-such-frame", "数学");
  ASSERT_TRUE(ClickUntilLogged(TitleBarView(main_, ID_CLOSE_BUTTON),
                               "ID_CLOSE_BUTTON"));
  EXPECT_TRUE(RunUntil([&] { return env_->quit_count() == 1; }));
  EXPECT_FALSE(browser->IsValid());
  EXPECT_TRUE(MainContextEnv::LogHas("TryCloseBrowser"));
  EndClass();
}

TEST_F(WindowCloseTest, CloseButtonWithoutAClassClosesWithoutAsking) {
  if (!Start())
    GTEST_SKIP() << "no display";
  AlertAnswerer answerer("取消");
  ASSERT_TRUE(OpenRoom());
  CefRefPtr<CefBrowser> browser = main_->GetBrowser();
  ASSERT_TRUE(ClickUntilLogged(TitleBarView(main_, ID_CLOSE_BUTTON),
                               "ID_CLOSE_BUTTON"));
  EXPECT_TRUE(RunUntil([&] { return env_->quit_count() == 1; }));
  EXPECT_FALSE(browser->IsValid());
  EXPECT_TRUE(window_->IsClosed());
  EXPECT_TRUE(answerer.alerts().empty());
  // The page never heard a push.
  EXPECT_EQ(MainContextEnv::CountInLog("callback to fe"), 0);
}

TEST_F(WindowCloseTest, SecurityLockStopsTheTitleBarButtons) {
  if (!Start())
    GTEST_SKIP() << "no display";
  ASSERT_TRUE(OpenRoom());
  ASSERT_TRUE(CefIsWindowResizableForTesting(window_));

  env_->context()->SetSecurityLock(true);
  EXPECT_TRUE(
      RunUntil([&] { return !CefIsWindowResizableForTesting(window_); }));
  EXPECT_TRUE(MainContextEnv::LogHas("locked:1"));

  // A locked window that is moved goes back to full screen, on top.
  const CefRect bounds = window_->GetBounds();
  window_->Restore();
  window_->SetBounds(CefRect(bounds.x + 20, bounds.y + 20, 640, 480));
  ASSERT_TRUE(RunUntil([&] {
    return window_->IsFullscreen() &&
           CefIsWindowFullscreenInWindowSystemForTesting(window_) &&
           window_->IsAlwaysOnTop();
  }));

  // The title bar's buttons do nothing but say so.
  ASSERT_TRUE(
      ClickUntilLogged(TitleBarView(main_, ID_MAX_BUTTON), "ID_MAX_BUTTON"));
  ASSERT_TRUE(
      ClickUntilLogged(TitleBarView(main_, ID_MIN_BUTTON), "ID_MIN_BUTTON"));
  ASSERT_TRUE(ClickUntilLogged(TitleBarView(main_, ID_CLOSE_BUTTON),
                               "ID_CLOSE_BUTTON"));
  EXPECT_TRUE(MainContextEnv::LogHas("SecurityLock is true, return"));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(window_->IsFullscreen());
  EXPECT_TRUE(CefIsWindowFullscreenInWindowSystemForTesting(window_));
  EXPECT_FALSE(window_->IsMinimized());
  EXPECT_FALSE(window_->IsClosed());
  EXPECT_TRUE(main_->GetBrowser()->IsValid());

  env_->context()->SetSecurityLock(false);
  EXPECT_TRUE(
      RunUntil([&] { return CefIsWindowResizableForTesting(window_); }));
}

TEST_F(WindowCloseTest, PopupCloseButtonClosesThePopupAtOnce) {
  if (!Start())
    GTEST_SKIP() << "no display";
  ASSERT_TRUE(OpenRoom());
  AlertAnswerer answerer("取消");
  ASSERT_TRUE(EvaluateInMainFrame(main_->GetBrowser(),
                                  "window.open('/popup?usescefaspopup=1'); 0"));
  CefRefPtr<CefBrowser> popup;
  ASSERT_TRUE(RunUntil([&] {
    popup = FindPopupOf(main_->GetBrowser());
    return popup && WindowOfBrowser(popup) &&
           env_->manager()->popup_window_count() == 1;
  }));
  CefRefPtr<CefView> close =
      WindowOfBrowser(popup)->GetViewForID(ID_CLOSE_BUTTON);
  ASSERT_TRUE(close);
  ASSERT_TRUE(
      ClickUntilLogged(close->AsButton()->AsLabelButton(), "brower is popup"));
  EXPECT_TRUE(RunUntil([&] {
    return !popup->IsValid() && env_->manager()->popup_window_count() == 0;
  }));
  EXPECT_TRUE(answerer.alerts().empty());
  EXPECT_TRUE(main_->GetBrowser()->IsValid());
}

TEST_F(WindowCloseTest, StartPageThatNeverArrivesIsReplacedByTheErrorPage) {
  SilentServer silent;
  ASSERT_NE(silent.port(), 0);
  const std::string start = silent.url("/course/index.html?v=1&x=<b>");
  if (!Start({"first-load-timeout=1000", "url=" + start}))
    GTEST_SKIP() << "no display";
  ASSERT_EQ(env_->context()->GetMainURL(), start);
  main_ = env_->OpenMainWindow(start);
  ASSERT_TRUE(main_);
  CefRefPtr<CefBrowser> browser = main_->GetBrowser();
  ASSERT_TRUE(WaitForScript(
      browser, "location.protocol === 'data:' && document.body !== null"));
  EXPECT_EQ(
      EvaluateInMainFrame(
          browser, "document.body.innerText.indexOf('错误码: unknown') >= 0"),
      "true");
  // The start URL is the link and its text, as it is.
  const std::string quoted = "'" + start + "'";
  EXPECT_EQ(EvaluateInMainFrame(
                browser,
                "document.links.length === 1 && "
                "document.links[0].getAttribute('href') === " +
                    quoted + " && document.links[0].textContent === " + quoted),
            "true");
  // The page's own button still asks the bridge to clear the cache.
  EXPECT_EQ(EvaluateInMainFrame(browser, "typeof clearCache"), "\"function\"");
}

TEST_F(WindowCloseTest, StartPageThatArrivesKeepsItsPlace) {
  // The time-out's own timer is far off: the test runs the time-out once
  // the start page has arrived, however long that took on a loaded
  // machine. Its timer is the same call.
  if (!Start({"first-load-timeout=600000"}))
    GTEST_SKIP() << "no display";
  ASSERT_TRUE(OpenRoom());
  ViewsWindowOf(main_)->FirstLoadTimeout();
  // A page loaded in its place would be loading from now on.
  EXPECT_FALSE(main_->GetBrowser()->IsLoading());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(main_->GetBrowser()->GetMainFrame()->GetURL().ToString(),
            server_.url("/room"));
}

}  // namespace
}  // namespace test_support
