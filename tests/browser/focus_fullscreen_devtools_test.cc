// Keyboard focus asked through the focus handler, full screen requests of
// pages, and the inspector.

#include <gtest/gtest.h>

#include <algorithm>

#include "include/cef_focus_handler.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/feature_test_client.h"

namespace test_support {
namespace {

constexpr char kEnterFullscreen[] =
    "window.fullscreen = 'pending';"
    "document.getElementById('box').requestFullscreen()"
    "  .then(() => window.fullscreen = 'entered',"
    "        e => window.fullscreen = 'refused: ' + e); 0";
constexpr char kExitFullscreen[] =
    "window.fullscreen = 'pending';"
    "document.exitFullscreen()"
    "  .then(() => window.fullscreen = 'left',"
    "        e => window.fullscreen = 'refused: ' + e); 0";

// The engine keeps a page's web process for later pages; one that has shown
// an element full screen makes the next page it serves abort the whole
// program (WebKitGTK 2.50). Ending it before the close keeps the later tests
// of this program alive.
// A page that went full screen leaves its web process in a state that
// crashes the next page loaded into it; the close must take care of that,
// so a new browser loads a page right after.
bool CloseAfterFullscreen(CefRefPtr<CefBrowser> browser,
                          CefRefPtr<FeatureTestClient> client,
                          const std::string& next_url) {
  if (!CloseFeatureBrowsers(client))
    return false;
  CefRefPtr<FeatureTestClient> next_client = new FeatureTestClient();
  CefRefPtr<CefBrowser> next =
      CreateFeatureBrowser(next_url, next_client, /*hidden=*/true);
  if (!next || !RunUntil([&] { return next_client->load_ends > 0; }))
    return false;
  return CloseFeatureBrowsers(next_client);
}

int SystemRequests(const FeatureTestClient& client) {
  return static_cast<int>(std::count(client.focus_requests.begin(),
                                     client.focus_requests.end(),
                                     FOCUS_SOURCE_SYSTEM));
}

class FocusFullscreenDevToolsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    server_.Route("/", Html("<html><body><div id='box'>box</div>"
                            "<input id='field'></body></html>"));
  }

  CefRefPtr<CefBrowser> Open(CefRefPtr<FeatureTestClient> client, bool hidden) {
    CefRefPtr<CefBrowser> browser =
        CreateFeatureBrowser(server_.url("/"), client, hidden);
    if (!browser || !RunUntil([&] { return client->load_ends > 0; }))
      return nullptr;
    return browser;
  }

  FakeHttpServer server_;
};

TEST_F(FocusFullscreenDevToolsTest, SetFocusAsksTheHandlerFirst) {
  // Navigations in a shown window ask too; refusing those keeps the view
  // unfocused until the test asks.
  CefRefPtr<FeatureTestClient> client = new FeatureTestClient();
  client->refuse_focus = true;
  CefRefPtr<CefBrowser> browser = Open(client, /*hidden=*/false);
  ASSERT_TRUE(browser);
  ASSERT_FALSE(CefIsBrowserViewFocusedForTesting(browser));
  EXPECT_EQ(SystemRequests(*client), 0);
  // The window may have been activated while it showed the view focused.
  const int got_focus = client->got_focus;

  browser->GetHost()->SetFocus(true);
  EXPECT_EQ(SystemRequests(*client), 1);
  EXPECT_FALSE(CefIsBrowserViewFocusedForTesting(browser));
  EXPECT_EQ(client->got_focus, got_focus);

  client->refuse_focus = false;
  browser->GetHost()->SetFocus(true);
  EXPECT_EQ(SystemRequests(*client), 2);
  EXPECT_TRUE(CefIsBrowserViewFocusedForTesting(browser));
  // Whether or not another test's window is the active one.
  EXPECT_GT(client->got_focus, got_focus);
  EXPECT_TRUE(CloseFeatureBrowsers(client));
}

TEST_F(FocusFullscreenDevToolsTest, PageFullscreenReachesTheDisplayHandler) {
  CefRefPtr<FeatureTestClient> client = new FeatureTestClient();
  client->has_display_handler = true;
  CefRefPtr<CefBrowser> browser = Open(client, /*hidden=*/false);
  ASSERT_TRUE(browser);

  ASSERT_TRUE(EvaluateInMainFrame(browser, kEnterFullscreen));
  ASSERT_TRUE(RunUntil([&] { return !client->fullscreen_changes.empty(); }));
  EXPECT_EQ(client->fullscreen_changes, std::vector<bool>{true});
  ASSERT_TRUE(WaitForScript(browser, "window.fullscreen !== 'pending'"));
  EXPECT_EQ(EvaluateInMainFrame(browser, "window.fullscreen"), "\"entered\"");
  EXPECT_EQ(EvaluateInMainFrame(browser, "document.fullscreenElement.id"),
            "\"box\"");

  ASSERT_TRUE(EvaluateInMainFrame(browser, kExitFullscreen));
  ASSERT_TRUE(RunUntil([&] { return client->fullscreen_changes.size() > 1; }));
  EXPECT_EQ(client->fullscreen_changes, (std::vector<bool>{true, false}));
  ASSERT_TRUE(WaitForScript(browser, "window.fullscreen !== 'pending'"));
  EXPECT_EQ(EvaluateInMainFrame(browser, "window.fullscreen"), "\"left\"");
  EXPECT_EQ(EvaluateInMainFrame(browser, "document.fullscreenElement"), "null");
  EXPECT_TRUE(CloseAfterFullscreen(browser, client, server_.url("/")));
}

TEST_F(FocusFullscreenDevToolsTest, WithoutDisplayHandlerTheEngineGoesFull) {
  CefRefPtr<FeatureTestClient> client = new FeatureTestClient();
  CefRefPtr<CefBrowser> browser = Open(client, /*hidden=*/false);
  ASSERT_TRUE(browser);

  ASSERT_TRUE(EvaluateInMainFrame(browser, kEnterFullscreen));
  ASSERT_TRUE(WaitForScript(browser, "window.fullscreen !== 'pending'"));
  EXPECT_EQ(EvaluateInMainFrame(browser, "window.fullscreen"), "\"entered\"");
  // The engine made the 400 pixel wide window cover the screen.
  EXPECT_TRUE(WaitForScript(browser, "window.innerWidth > 400"));
  ASSERT_TRUE(EvaluateInMainFrame(browser, kExitFullscreen));
  ASSERT_TRUE(WaitForScript(browser, "window.fullscreen !== 'pending'"));
  EXPECT_EQ(EvaluateInMainFrame(browser, "window.fullscreen"), "\"left\"");
  EXPECT_TRUE(WaitForScript(browser, "window.innerWidth == 400"));
  EXPECT_TRUE(client->fullscreen_changes.empty());
  EXPECT_TRUE(CloseAfterFullscreen(browser, client, server_.url("/")));
}

TEST_F(FocusFullscreenDevToolsTest, DevToolsOpenAndClose) {
  CefRefPtr<FeatureTestClient> client = new FeatureTestClient();
  CefRefPtr<CefBrowser> browser = Open(client, /*hidden=*/true);
  ASSERT_TRUE(browser);
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  EXPECT_FALSE(host->HasDevTools());
  EXPECT_FALSE(CefIsDevToolsWindowShownForTesting(browser));
  // Closing what is not open is harmless.
  host->CloseDevTools();
  EXPECT_FALSE(host->HasDevTools());

  host->ShowDevTools(CefWindowInfo(), nullptr, CefBrowserSettings(),
                     CefPoint());
  EXPECT_TRUE(host->HasDevTools());
  EXPECT_TRUE(
      RunUntil([&] { return CefIsDevToolsWindowShownForTesting(browser); }));
  EXPECT_TRUE(host->HasDevTools());

  host->CloseDevTools();
  EXPECT_FALSE(host->HasDevTools());
  EXPECT_TRUE(
      RunUntil([&] { return !CefIsDevToolsWindowShownForTesting(browser); }));

  // It opens again after a close.
  host->ShowDevTools(CefWindowInfo(), nullptr, CefBrowserSettings(),
                     CefPoint());
  EXPECT_TRUE(host->HasDevTools());
  EXPECT_TRUE(
      RunUntil([&] { return CefIsDevToolsWindowShownForTesting(browser); }));
  EXPECT_TRUE(CloseFeatureBrowsers(client));
}

TEST_F(FocusFullscreenDevToolsTest,
       DevToolsOfALargeWindowGetAWindowOfTheirOwn) {
  // The engine starts its inspector inside a window that has room for it;
  // the layer's stays in a window of its own all the same.
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser =
      CreateTestBrowser(server_.url("/"), client, /*hidden=*/false, 1600, 1200);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(RunUntil([&] {
    return !client->loading_states.empty() && !client->loading_states.back();
  }));
  browser->GetHost()->ShowDevTools(CefWindowInfo(), nullptr,
                                   CefBrowserSettings(), CefPoint());
  EXPECT_TRUE(
      RunUntil([&] { return CefIsDevToolsWindowShownForTesting(browser); }));
  EXPECT_TRUE(CloseTestBrowser(browser, client));
}

}  // namespace
}  // namespace test_support
