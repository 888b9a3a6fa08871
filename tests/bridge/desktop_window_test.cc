// The screen relay window through the bridge, from a trusted page: the page
// shows it and hears where the shared area is, and where it goes when the
// window manager moves it; closing takes it away; closing before any show
// is harmless.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "include/cef_parser.h"
#include "tests/bridge/bridge_fixture.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/x_window_probe.h"

namespace test_support {
namespace {

constexpr char kOk[] = "{\"code\":0,\"data\":\"\"}";
constexpr char kRole[] = "solvenda-screen-relay";
constexpr char kPushes[] =
    "<script>window.pushes = [];"
    "window.onCefCallback = p => pushes.push(p);</script>";

std::string Show(bool enable) {
  return std::string(
             "'{\"funcName\":\"ShowDesktopWindow\",\"params\":"
             "{\"enable\":") +
         (enable ? "true" : "false") + "}}'";
}

class DesktopWindowTest : public BridgeFixture {
 protected:
  void SetUp() override {
    BridgeFixture::SetUp();
    ASSERT_TRUE(probe_.connected());
    server_.Route("/page.html", Html(std::string(kAskScript) + kPushes));
  }

  void TearDown() override {
    // The window goes with the handler that showed it.
    BridgeFixture::TearDown();
    EXPECT_TRUE(RunUntil([&] { return !probe_.FindByRole(kRole); }));
  }

  // Whether the page's last position push is at |x|, |y|.
  bool LastPositionIs(int x, int y) {
    return WaitForScript(
        browser_,
        "(p => p && p.funcName == 'ScreenRelayPos' && p.params.x == " +
            std::to_string(x) + " && p.params.y == " + std::to_string(y) +
            ")(pushes[pushes.length - 1])");
  }

  XWindowProbe probe_;
};

TEST_F(DesktopWindowTest, ThePageHearsWhereTheSharedAreaIs) {
  ASSERT_TRUE(Open(server_.url("/page.html")));
  EXPECT_EQ(Ask(Show(true)), kOk);
  std::optional<uint64_t> window;
  ASSERT_TRUE(RunUntil([&] {
    window = probe_.FindByRole(kRole);
    return window.has_value();
  }));
  ASSERT_TRUE(WaitForScript(browser_, "pushes.length > 0"));
  std::optional<std::string> first = EvaluateInMainFrame(
      browser_, "JSON.stringify(Object.keys(pushes[0].params).sort())");
  EXPECT_EQ(first,
            "\"[\\\"h\\\",\\\"screen_id\\\",\\\"w\\\",\\\"x\\\",\\\"y\\\"]\"");

  // Moved from outside, as the user's window manager does: the shared area
  // starts inside the frame, below its bar.
  probe_.Move(*window, 100, 150);
  EXPECT_TRUE(LastPositionIs(104, 174));
  probe_.Move(*window, 300, 50);
  EXPECT_TRUE(LastPositionIs(304, 74));
  EXPECT_EQ(EvaluateInMainFrame(browser_,
                                "pushes[pushes.length - 1].params.screen_id"),
            "0");

  EXPECT_EQ(Ask(Show(false)), kOk);
  EXPECT_TRUE(RunUntil([&] { return !probe_.FindByRole(kRole); }));
}

TEST_F(DesktopWindowTest, TheWindowGoesWithTheHandlerThatShowedIt) {
  ASSERT_TRUE(Open(server_.url("/page.html")));
  EXPECT_EQ(Ask(Show(true)), kOk);
  ASSERT_TRUE(RunUntil([&] { return probe_.FindByRole(kRole).has_value(); }));
  browser_->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(RunUntil([&] { return client_->closed; }));
  ReleaseHandlers();
  EXPECT_TRUE(RunUntil([&] { return !probe_.FindByRole(kRole); }));
}

TEST_F(DesktopWindowTest, ClosingBeforeShowingDoesNothing) {
  ASSERT_TRUE(Open(server_.url("/page.html")));
  EXPECT_EQ(Ask(Show(false)), kOk);
  EXPECT_FALSE(probe_.FindByRole(kRole));
  EXPECT_EQ(EvaluateInMainFrame(browser_, "pushes.length"), "0");
}

}  // namespace
}  // namespace test_support
