// The client's window while a failed load waits for the network probe: the
// probe host takes the request and does not answer, and meanwhile the
// window runs its tasks, the page answers script and input, and the window
// shows what the page paints. Once the host answers, the error page comes
// with its log lines as ever.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "include/views/cef_views_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/held_endpoint.h"
#include "tests/support/main_context_env.h"
#include "tests/support/scoped_settings.h"
#include "tests/windows/window_test_util.h"
#include "util/app_settings.h"

namespace test_support {
namespace {

constexpr cef_color_t kPainted = 0xFF008000;  // rgb(0, 128, 0)

class LoadErrorResponsiveTest : public testing::Test {
 protected:
  void SetUp() override {
    service_.Route("/start", Html("<html><body>start</body></html>"));
    service_.Route("/favicon.ico", Html("", 404));
    probe_.Route("/", [endpoint = endpoint_](const RecordedRequest&) {
      return endpoint->Answer();
    });
    settings_ = std::make_unique<ScopedSettings>(
        client::AppSettings::kProbeHost, probe_.host());
    env_ = std::make_unique<MainContextEnv>();
    if (!env_->initialized())
      GTEST_SKIP() << "no display";
  }

  void TearDown() override { endpoint_->Release(); }

  static bool PixelIs(CefRefPtr<CefWindow> window, int x, int y) {
    cef_color_t color = 0;
    return CefGetWindowPixelForTesting(window, x, y, &color) &&
           color == kPainted;
  }

  FakeHttpServer service_;
  std::shared_ptr<HeldEndpoint> endpoint_ = std::make_shared<HeldEndpoint>();
  FakeHttpServer probe_;
  std::unique_ptr<ScopedSettings> settings_;
  std::unique_ptr<MainContextEnv> env_;
};

TEST_F(LoadErrorResponsiveTest, TheWindowAnswersWhileTheProbeWaits) {
  ASSERT_TRUE(settings_->loaded());
  CefRefPtr<client::RootWindow> main =
      env_->OpenMainWindow(service_.url("/start"));
  ASSERT_TRUE(main);
  CefRefPtr<CefBrowser> browser = main->GetBrowser();
  CefRefPtr<CefWindow> window = WindowOf(main);
  ASSERT_TRUE(WaitForPage(browser, "/start"));
  ASSERT_TRUE(RunUntil([&] { return window->IsDrawn(); }));

  std::string failed_url;
  {
    FakeHttpServer gone;
    failed_url = gone.url("/lesson");
  }
  browser->GetMainFrame()->LoadURL(failed_url);
  // The probe's request has reached the host, which holds it.
  ASSERT_TRUE(RunUntil([&] { return endpoint_->arrivals() == 1; }));

  // A click on the title bar is handled: the maximise button's log line,
  // and the window goes full screen.
  ASSERT_TRUE(ClickUntilLogged(TitleBarView(main, client::ID_MAX_BUTTON),
                               "ID_MAX_BUTTON"));
  EXPECT_TRUE(RunUntil([&] { return window->IsFullscreen(); }));
  // A task of the UI thread runs.
  bool ran = false;
  CefPostTask(TID_UI, base::BindOnce([](bool* flag) { *flag = true; }, &ran));
  EXPECT_TRUE(RunUntil([&] { return ran; }));
  // The page on screen (the engine's error page by now) answers script...
  ASSERT_TRUE(WaitForScript(browser, "document.readyState === 'complete'"));
  EXPECT_EQ(EvaluateInMainFrame(browser, "6 * 7"), "42");
  // ... and the window shows what it paints next.
  ASSERT_TRUE(EvaluateInMainFrame(
      browser,
      "document.documentElement.style.background = 'rgb(0, 128, 0)';"
      "document.body.style.background = 'rgb(0, 128, 0)'; 0"));
  EXPECT_TRUE(RunUntil([&] {
    const CefRect bounds = window->GetBounds();
    return PixelIs(window, bounds.width / 2, bounds.height / 2);
  }));
  // All of it while the probe still waited.
  EXPECT_FALSE(MainContextEnv::LogHas("ResolveHost:"));
  EXPECT_TRUE(browser->GetMainFrame()->GetURL().ToString().rfind("data:", 0) !=
              0);

  endpoint_->Release();
  ASSERT_TRUE(RunUntil([&] {
    return browser->GetMainFrame()->GetURL().ToString().rfind(
               "data:text/html;base64,", 0) == 0 &&
           !browser->IsLoading();
  }));
  EXPECT_NE(EvaluateInMainFrame(browser, "document.body.innerText")
                .value_or("")
                .find("错误码: 链接拒绝 (-102)"),
            std::string::npos);
  const std::string log = MainContextEnv::ReadLog();
  const size_t failure = log.find("errorCode:-102, errorText:");
  ASSERT_NE(failure, std::string::npos) << log;
  EXPECT_NE(log.find(", OnLoadError: " + failed_url, failure),
            std::string::npos);
  const size_t room = log.find("in_class_room:0", failure);
  ASSERT_NE(room, std::string::npos) << log;
  EXPECT_NE(log.find("ResolveHost:1", room), std::string::npos) << log;
}

}  // namespace
}  // namespace test_support
