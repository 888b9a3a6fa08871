// The main window's layout as the page moves between the login page and the
// rest, the maximise button's full screen, the internal addresses that the
// window treats apart, and the class name in the title bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "include/views/cef_display.h"
#include "include/views/cef_views_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_context_env.h"
#include "tests/windows/window_test_util.h"
#include "util/build_config.h"

namespace test_support {
namespace {

using client::ID_CENTER_LABEL;
using client::ID_CLOSE_BUTTON;
using client::ID_MAX_BUTTON;
using client::ID_MIN_BUTTON;
using client::ID_SERVICE_LABEL;

constexpr char kPage[] = "/course/index.html";

// Window changes follow a navigation with a delay, so the tests navigate first and then poll the
// layout predicates through RunUntil. The helpers that read window_ or the title bar need a
// successful Open() before them.
class WindowLayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.Route(kPage, Html("<html><body>course</body></html>"));
    server_.Route("/remembered", Html("<html><body>remembered</body></html>"));
    server_.Route("/favicon.ico", Html("", 404));
    env_ = std::make_unique<MainContextEnv>();
    if (!env_->initialized())
      GTEST_SKIP() << "no display";
  }

  // The course page with |route| as its in-page route.
  std::string Course(const std::string& route) const {
    // For "studentLogin" this ends in /course/index.html#/studentLogin. The part after # is not
    // sent to the server, so the single kPage route answers for each in-page route.
    return server_.url(kPage) + "#/" + route;
  }

  // Returns null after recording a failure that shows how far the start got: the address the
  // window holds, the browser's own URL and the number of requests the server saw. window_ is set
  // only on success.
  CefRefPtr<client::RootWindow> Open(const std::string& route) {
    main_ = env_->OpenMainWindow(Course(route));
    if (!main_ || !WaitForAddress(Course(route))) {
      ADD_FAILURE()
          << "address " << (main_ ? ViewsWindowOf(main_)->address() : "none")
          << " url="
          << (main_ && main_->GetBrowser()
                  ? main_->GetBrowser()->GetMainFrame()->GetURL().ToString()
                  : "-")
          << " reqs=" << server_.requests().size();
      return nullptr;
    }
    window_ = WindowOf(main_);
    return main_;
  }

  // Compares the address the client's window has recorded, not the browser's URL, since the layout
  // tests are about what the window made of the navigation. The views window may be null, which
  // counts as not there yet.
  bool WaitForAddress(const std::string& url) {
    return RunUntil([&] {
      CefRefPtr<client::ViewsWindow> views = ViewsWindowOf(main_);
      return views && views->address() == url;
    });
  }

  // True once the window has recorded the address; the layout may still be on its way, so callers
  // poll for it separately.
  bool Navigate(const std::string& route) {
    main_->GetBrowser()->GetMainFrame()->LoadURL(Course(route));
    return WaitForAddress(Course(route));
  }

  bool Visible(int id) { return TitleBarView(main_, id)->IsVisible(); }

  // The box must sit exactly in the centre of the work area. With a work area of 1920 by 1080 at
  // 0,0 it starts at x = (1920 - 312) / 2 = 804 and y = (1080 - 452) / 2 = 314.
  bool InLoginLayout() {
    CefRefPtr<CefDisplay> display = window_->GetDisplay();
    const CefRect area = display->GetWorkArea();
    const CefRect centred(area.x + (area.width - 312) / 2,
                          area.y + (area.height - 452) / 2, 312, 452);
    return !window_->IsMaximized() && window_->GetBounds() == centred &&
           Visible(ID_CLOSE_BUTTON) && !Visible(ID_MIN_BUTTON) &&
           !Visible(ID_MAX_BUTTON) && !Visible(ID_SERVICE_LABEL);
  }

  // Both as asked and as the window system has it.
  bool InFullscreen(bool fullscreen) {
    // Each side is compared with the argument, so InFullscreen(false) needs both to have left full
    // screen; negating InFullscreen(true) would accept just one of them.
    return window_->IsFullscreen() == fullscreen &&
           CefIsWindowFullscreenInWindowSystemForTesting(window_) == fullscreen;
  }

  // Not the opposite of InLoginLayout(): a page window the user has un-zoomed satisfies neither.
  bool InPageLayout() {
    return window_->IsMaximized() && Visible(ID_CLOSE_BUTTON) &&
           Visible(ID_MIN_BUTTON) && Visible(ID_MAX_BUTTON) &&
           Visible(ID_SERVICE_LABEL);
  }

  bool Click(int id, const std::string& logged) {
    return ClickUntilLogged(TitleBarView(main_, id), logged);
  }

  // Members go in reverse order: the window references first, then the client environment, and the
  // server last.
  FakeHttpServer server_;
  std::unique_ptr<MainContextEnv> env_;
  CefRefPtr<client::RootWindow> main_;
  CefRefPtr<CefWindow> window_;
};

TEST_F(WindowLayoutTest, LoginPageIsASmallBoxAndTheClassroomIsZoomedOnce) {
  ASSERT_TRUE(Open("studentLogin"));
  EXPECT_TRUE(RunUntil([&] { return InLoginLayout(); }))
      << window_->GetBounds().width << "x" << window_->GetBounds().height;

  ASSERT_TRUE(Navigate("classroom?id=7"));
  EXPECT_TRUE(RunUntil([&] { return InPageLayout(); }));

  // The user un-zooms; moving on between pages does not zoom again.
  window_->Restore();
  ASSERT_TRUE(RunUntil([&] { return !window_->IsMaximized(); }));
  ASSERT_TRUE(Navigate("lessons"));
  // That no zoom happens cannot be polled for, so a round trip to the page gives a wrong one time
  // to show before the check.
  ASSERT_TRUE(EvaluateInMainFrame(main_->GetBrowser(), "0"));
  EXPECT_FALSE(window_->IsMaximized());
  EXPECT_TRUE(Visible(ID_MIN_BUTTON));

  // Back at a login page and on again: the classroom is zoomed again.
  ASSERT_TRUE(Navigate("teacherLogin"));
  EXPECT_TRUE(RunUntil([&] { return InLoginLayout(); }));
  ASSERT_TRUE(Navigate("classroom?id=8"));
  EXPECT_TRUE(RunUntil([&] { return InPageLayout(); }));

  // Leaving the zoomed classroom for the login page.
  ASSERT_TRUE(Navigate("studentLogin"));
  EXPECT_TRUE(RunUntil([&] { return InLoginLayout(); }))
      << window_->GetBounds().width << "x" << window_->GetBounds().height;
}

TEST_F(WindowLayoutTest, MaximiseButtonSwitchesFullScreen) {
  ASSERT_TRUE(Open("home"));
  ASSERT_TRUE(RunUntil([&] { return InPageLayout(); }));
  CefRefPtr<CefLabelButton> minimize = TitleBarView(main_, ID_MIN_BUTTON);

  ASSERT_TRUE(Click(ID_MAX_BUTTON, "ID_MAX_BUTTON"));
  EXPECT_TRUE(RunUntil([&] { return InFullscreen(true); }));
  EXPECT_FALSE(minimize->IsEnabled());

  ASSERT_TRUE(Click(ID_MAX_BUTTON, "ID_MAX_BUTTON"));
  EXPECT_TRUE(RunUntil([&] { return InFullscreen(false); }));
  EXPECT_TRUE(minimize->IsEnabled());

  // The login page leaves full screen and brings back minimising.
  ASSERT_TRUE(Click(ID_MAX_BUTTON, "ID_MAX_BUTTON"));
  ASSERT_TRUE(RunUntil([&] { return InFullscreen(true); }));
  // Navigates while still in full screen, so the login layout has to undo that state as well as
  // shrink the window.
  ASSERT_TRUE(Navigate("studentLogin"));
  EXPECT_TRUE(RunUntil([&] {
    return InFullscreen(false) && minimize->IsEnabled() && InLoginLayout();
  }));
}

TEST_F(WindowLayoutTest, MinimiseButtonMinimises) {
  ASSERT_TRUE(Open("home"));
  // The minimise button is hidden in the login layout, so the click waits until the page layout
  // shows it.
  ASSERT_TRUE(RunUntil([&] { return InPageLayout(); }));
  ASSERT_TRUE(Click(ID_MIN_BUTTON, "ID_MIN_BUTTON"));
  EXPECT_TRUE(RunUntil([&] { return window_->IsMinimized(); }));
}

TEST_F(WindowLayoutTest, LoadingPageLeadsBackToTheRememberedPage) {
  ASSERT_TRUE(Open("studentLogin"));
  // Set before the loading address is opened, as that navigation is what sends the window on to
  // the remembered page.
  env_->context()->SetLoadingUrl(server_.url("/remembered"));
  main_->GetBrowser()->GetMainFrame()->LoadURL("http://tests/loading");
  EXPECT_TRUE(WaitForAddress(server_.url("/remembered")));
  EXPECT_TRUE(WaitForPage(main_->GetBrowser(), "/remembered"));
  // The interim address is never kept as the window's own.
  EXPECT_EQ(ViewsWindowOf(main_)->address(), server_.url("/remembered"));
}

TEST_F(WindowLayoutTest, DeviceProbePageZoomsAndKeepsTheLayout) {
  ASSERT_TRUE(Open("studentLogin"));
  // Starting from the login layout makes the hidden buttons telling: the probe page maximises the
  // window, yet the minimise button and service label stay hidden, unlike in InPageLayout().
  ASSERT_TRUE(RunUntil([&] { return InLoginLayout(); }));
  main_->GetBrowser()->GetMainFrame()->LoadURL("http://tests/DeviceProbe");
  ASSERT_TRUE(WaitForAddress("http://tests/DeviceProbe"));
  EXPECT_TRUE(RunUntil([&] { return window_->IsMaximized(); }));
  EXPECT_FALSE(Visible(ID_MIN_BUTTON));
  EXPECT_FALSE(Visible(ID_SERVICE_LABEL));
  // The client's pages share one stylesheet from the resource folder.
  EXPECT_TRUE(test_support::WaitForScript(
      main_->GetBrowser(),
      "getComputedStyle(document.querySelector('main')).borderRadius == "
      "'8px'"));
}

TEST_F(WindowLayoutTest, TitleBarShowsTheClassNameDuringAClass) {
  ASSERT_TRUE(Open("home"));
  CefRefPtr<CefLabelButton> center = TitleBarView(main_, ID_CENTER_LABEL);
  // Built from the same build constants as the client, so a new version number does not break the
  // expected text.
  const std::string version = std::string("Solvenda ") +
                              build_config::kVersion +
                              build_config::kBuildSuffix;
  const CefString frame = main_->GetBrowser()->GetMainFrame()->GetIdentifier();
  // The steps run in order on one window and build on each other: the second expects the name left
  // by the first, and the fourth expects the version text restored by the third.
  const struct {
    bool entered;
    std::string class_name;
    std::string expected;
  } steps[] = {
      {true, "三年级数学", "三年级数学"},
      // No name: the label keeps what it shows.
      {true, "", "三年级数学"},
      {false, "三年级数学", version},
      {true, "", version},
  };
  for (const auto& step : steps) {
    env_->context()->SetEnterClassRoom(step.entered, frame, step.class_name);
    // Read without waiting, so the label must have changed by the time SetEnterClassRoom returns.
    EXPECT_EQ(center->GetText().ToString(), step.expected)
        << step.entered << " " << step.class_name;
  }
  // The last step leaves a class entered, and during a class a close request only notifies the
  // page. Leaving it here lets the fixture close the window.
  env_->context()->SetEnterClassRoom(false, CefString(), std::string());
}

}  // namespace
}  // namespace test_support
