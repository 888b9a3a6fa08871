// The screen relay window through the bridge, from a trusted page: the page
// shows it and hears where the shared area is, and where it goes when the
// window manager moves it; closing takes it away; closing before any show
// is harmless; of two windows, the one that showed it last keeps it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "bridge/message_handlers.h"
#include "handler/browser_task_thread.h"
#include "include/base/cef_bind.h"
#include "include/cef_parser.h"
#include "tests/bridge/bridge_fixture.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/router_test_client.h"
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

// Another client window beside the fixture's, with a bridge of its own as
// a second client handler has: router, task thread and query handlers.
class SecondWindow {
 public:
  SecondWindow()
      : router_(CefMessageRouterBrowserSide::Create(CefMessageRouterConfig())),
        thread_(std::make_unique<client::BrowserTaskThread>()),
        client_(new RouterTestClient(router_)) {}
  SecondWindow(const SecondWindow&) = delete;
  SecondWindow& operator=(const SecondWindow&) = delete;
  ~SecondWindow() { Close(); }

  bool Open(const std::string& url) {
    browser_ = CefBrowserHost::CreateBrowserSync(
        CefWindowInfo(), client_, url, CefBrowserSettings(), nullptr, nullptr);
    if (!browser_)
      return false;
    client::browser::tavri::CreateMessageHandlers(handlers_, browser_,
                                                  thread_->runner());
    for (CefMessageRouterBrowserSide::Handler* handler : handlers_)
      router_->AddHandler(handler, false);
    return WaitForScript(browser_, "typeof ask === 'function'");
  }

  // Whether the reply to |request| (a JavaScript expression) is |reply|.
  bool Replies(const std::string& request, const std::string& reply) {
    return EvaluateInMainFrame(browser_, "ask('k', " + request + ")") &&
           WaitForScript(browser_, "replies.k.length > 0") &&
           EvaluateInMainFrame(browser_, "replies.k[0]") ==
               CefWriteJSON(StringValue(reply), JSON_WRITER_DEFAULT).ToString();
  }

  // Closes the window and releases its handlers as its client handler
  // would.
  void Close() {
    if (!browser_)
      return;
    browser_->GetHost()->CloseBrowser(true);
    EXPECT_TRUE(RunUntil([&] { return client_->closed; }));
    browser_ = nullptr;
    for (CefMessageRouterBrowserSide::Handler* handler : handlers_)
      router_->RemoveHandler(handler);
    EXPECT_TRUE(thread_->StopAndRelease(
        base::BindOnce(
            [](std::set<CefMessageRouterBrowserSide::Handler*> handlers) {
              for (CefMessageRouterBrowserSide::Handler* handler : handlers)
                client::browser::tavri::ReleaseHandler(handler);
            },
            std::exchange(handlers_, {})),
        std::chrono::seconds(20)));
  }

  CefRefPtr<CefBrowser> browser() const { return browser_; }

 private:
  static CefRefPtr<CefValue> StringValue(const std::string& text) {
    CefRefPtr<CefValue> value = CefValue::Create();
    value->SetString(text);
    return value;
  }

  CefRefPtr<CefMessageRouterBrowserSide> router_;
  std::unique_ptr<client::BrowserTaskThread> thread_;
  std::set<CefMessageRouterBrowserSide::Handler*> handlers_;
  CefRefPtr<RouterTestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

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

  // Whether |browser|'s page had a last position push at |x|, |y|.
  static bool LastPositionIs(CefRefPtr<CefBrowser> browser, int x, int y) {
    return WaitForScript(
        browser, "(p => p && p.funcName == 'ScreenRelayPos' && p.params.x == " +
                     std::to_string(x) + " && p.params.y == " +
                     std::to_string(y) + ")(pushes[pushes.length - 1])");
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
  EXPECT_TRUE(LastPositionIs(browser_, 104, 174));
  probe_.Move(*window, 300, 50);
  EXPECT_TRUE(LastPositionIs(browser_, 304, 74));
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

TEST_F(DesktopWindowTest, TheWindowThatShowedItLastKeepsIt) {
  ASSERT_TRUE(Open(server_.url("/page.html")));
  EXPECT_EQ(Ask(Show(true)), kOk);
  std::optional<uint64_t> window;
  ASSERT_TRUE(RunUntil([&] {
    window = probe_.FindByRole(kRole);
    return window.has_value();
  }));
  SecondWindow second;
  ASSERT_TRUE(second.Open(server_.url("/page.html")));
  ASSERT_TRUE(second.Replies(Show(true), kOk));
  ASSERT_TRUE(WaitForScript(second.browser(), "pushes.length > 0"));

  // The first window goes: the relay window stays and keeps reporting to
  // the second.
  browser_->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(RunUntil([&] { return client_->closed; }));
  ReleaseHandlers();
  probe_.Move(*window, 200, 120);
  EXPECT_TRUE(LastPositionIs(second.browser(), 204, 144));
  EXPECT_EQ(probe_.FindByRole(kRole), window);

  // With the second one the relay window goes too.
  second.Close();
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
