// The views root window: a popup's bounds from the page's features, the one
// report of its end once both its window and its browser are gone, and a
// window title that page titles leave alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_context_env.h"
#include "tests/windows/window_test_util.h"

namespace test_support {
namespace {

class RootWindowViewsTest : public testing::Test {
 protected:
  // GTEST_SKIP in SetUp also keeps the test body from running, so the tests use env_ without
  // asking initialized() again.
  void SetUp() override {
    server_.Route("/titled", Html("<html><head><title>Lesson 3</title></head>"
                                  "<body>lesson</body></html>"));
    server_.Route("/favicon.ico", Html("", 404));
    env_ = std::make_unique<MainContextEnv>();
    if (!env_->initialized())
      GTEST_SKIP() << "no display";
  }

  // Declared before env_ and so destroyed after it: the server outlives the client environment
  // whose pages load from it.
  FakeHttpServer server_;
  std::unique_ptr<MainContextEnv> env_;
};

// Each bound is a value followed by its set flag, and a value without the flag counts as 0. In
// "width only" just 500 carries true, giving {0, 0, 500, 0}; in "none" the numbers 5 to 8 are all
// dropped.
TEST_F(RootWindowViewsTest, PopupTakesOnlyTheBoundsItsFeaturesGive) {
  const struct {
    const char* name;
    CefPopupFeatures features;
    CefRect expected;
  } cases[] = {
      {"width only", {0, false, 0, false, 500, true, 0, false}, {0, 0, 500, 0}},
      {"all four",
       {10, true, 20, true, 300, true, 200, true},
       {10, 20, 300, 200}},
      {"none", {5, false, 6, false, 7, false, 8, false}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<client::RootWindowViews> popup =
        new client::RootWindowViews(true);
    CefWindowInfo info;
    CefRefPtr<CefClient> client;
    CefBrowserSettings settings;
    popup->InitAsPopup(env_->manager()->AsWeakPtr(), false, false, c.features,
                       info, client, settings);
    EXPECT_EQ(popup->GetInitialBounds(), c.expected);
    // The engine makes the popup's browser with the window's own handler.
    ASSERT_TRUE(client);
    EXPECT_EQ(client.get(),
              static_cast<CefClient*>(popup->GetClientHandler().get()));
    // This popup never gets a browser here, so the test itself detaches the handler from its
    // delegate before the local references go at the end of the iteration.
    popup->GetClientHandler()->DetachDelegate();
  }
}

TEST_F(RootWindowViewsTest, EndIsReportedOnceAfterWindowAndBrowserAreGone) {
  int closed = 0;
  CefRefPtr<client::RootWindow> main = env_->OpenMainWindow(
      server_.url("/titled"), [&closed](client::RootWindowConfig& config) {
        config.close_callback =
            base::BindOnce([](int* closed) { ++*closed; }, &closed);
      });
  ASSERT_TRUE(main);
  CefRefPtr<CefBrowser> browser = main->GetBrowser();
  ASSERT_TRUE(WaitForPage(browser, "/titled"));
  ASSERT_EQ(env_->manager()->root_window_count(), 1u);

  main->Close(false);
  // Waits for more than zero, not exactly one, so that a double report still reaches the exact
  // count check below.
  ASSERT_TRUE(RunUntil([&] { return closed > 0; }));
  // Whatever is still on its way changes nothing.
  bool drained = false;
  // Queued behind the UI tasks already posted: a second report among them would have raised closed
  // to 2 before drained is set.
  CefPostTask(TID_UI,
              base::BindOnce([](bool* drained) { *drained = true; }, &drained));
  ASSERT_TRUE(RunUntil([&drained] { return drained; }));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(env_->quit_count(), 1);
  EXPECT_EQ(env_->manager()->root_window_count(), 0u);
  EXPECT_FALSE(browser->IsValid());
  // The test's own reference keeps the root window object alive past its end, so it can still be
  // asked for its browser.
  EXPECT_FALSE(main->GetBrowser());
}

TEST_F(RootWindowViewsTest, PageTitleLeavesTheWindowTitle) {
  CefRefPtr<client::RootWindow> main =
      env_->OpenMainWindow(server_.url("/titled"));
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForScript(main->GetBrowser(),
                            "document.title === 'Lesson 3' && "
                            "document.readyState === 'complete'"));
  ASSERT_TRUE(EvaluateInMainFrame(main->GetBrowser(),
                                  "document.title = 'Lesson 4'; 0"));
  // One more round trip to the page gives the title change time to reach the client before the
  // window's title is read.
  ASSERT_TRUE(EvaluateInMainFrame(main->GetBrowser(), "0"));
  EXPECT_EQ(WindowOf(main)->GetTitle().ToString(), "Solvenda");
}

}  // namespace
}  // namespace test_support
