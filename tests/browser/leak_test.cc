// Closed browsers give their web views back: however a browser closes
// (forced, asked through the page, after its web process died, with
// queries still pending), its WebKitWebView is finalized, even while the
// application still holds the browser object and the query callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_testing.h"
#include "include/wrapper/cef_message_router.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/router_test_client.h"

namespace {

using test_support::Html;
using test_support::TestClient;

// Views are finalized once the engine has let go of them, which may take
// a few turns of the loop; the timeout only guards against hangs.
bool WaitForLiveViews(int count) {
  return test_support::RunUntil(
      [count] { return CefLiveWebViewCountForTesting() == count; }, 30000);
}

TEST(LeakTest, ClosedBrowsersReleaseTheirViews) {
  ASSERT_TRUE(test_support::EnsureBrowserLayer());
  test_support::FakeHttpServer server;
  server.Route("/page.html",
               Html("<title>p</title><iframe src='/sub.html'></iframe>"));
  server.Route("/sub.html", Html("<p>sub</p>"));
  const int baseline = CefLiveWebViewCountForTesting();

  struct Case {
    const char* name;
    bool force_close;
    bool kill_web_process_first;
  };
  const Case cases[] = {
      {"forced", true, false},
      {"asked through the page", false, false},
      {"forced after the web process died", true, true},
      {"forced again", true, false},
      {"asked again", false, false},
  };
  struct Open {
    const Case* c;
    CefRefPtr<TestClient> client;
    CefRefPtr<CefBrowser> browser;
  };
  std::vector<Open> open;
  for (const Case& c : cases) {
    CefRefPtr<TestClient> client = new TestClient();
    CefRefPtr<CefBrowser> browser =
        test_support::CreateTestBrowser(server.url("/page.html"), client);
    ASSERT_TRUE(browser);
    open.push_back({&c, client, browser});
  }
  EXPECT_EQ(baseline + static_cast<int>(std::size(cases)),
            CefLiveWebViewCountForTesting());

  for (const Open& o : open) {
    SCOPED_TRACE(o.c->name);
    ASSERT_TRUE(test_support::RunUntil(
        [&] { return o.browser->GetFrameCount() == 2; }));
    if (o.c->kill_web_process_first) {
      CefTerminateWebProcessForTesting(o.browser);
      ASSERT_TRUE(test_support::RunUntil(
          [&] { return !o.client->terminations.empty(); }));
    }
    o.browser->GetHost()->CloseBrowser(o.c->force_close);
    ASSERT_TRUE(test_support::RunUntil([&] { return o.client->closed(); }));
  }
  // The browser objects are still held here, as an application may hold
  // them past OnBeforeClose.
  EXPECT_TRUE(WaitForLiveViews(baseline))
      << CefLiveWebViewCountForTesting() - baseline << " views left";
  for (const Open& o : open)
    EXPECT_FALSE(o.browser->IsValid());
}

// Keeps every query pending, and its callback, as a handler that answers
// later does.
class PendingHandler : public CefMessageRouterBrowserSide::Handler {
 public:
  bool OnQuery(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      int64_t query_id,
      const CefString& request,
      bool persistent,
      CefRefPtr<CefMessageRouterBrowserSide::Callback> callback) override {
    callbacks.push_back(callback);
    return true;
  }
  void OnQueryCanceled(CefRefPtr<CefBrowser> browser,
                       CefRefPtr<CefFrame> frame,
                       int64_t query_id) override {
    ++canceled;
  }

  std::vector<CefRefPtr<CefMessageRouterBrowserSide::Callback>> callbacks;
  int canceled = 0;
};

using test_support::RouterTestClient;

TEST(LeakTest, BrowserWithPendingQueriesReleasesItsView) {
  ASSERT_TRUE(test_support::EnsureBrowserLayer());
  test_support::FakeHttpServer server;
  server.Route("/main.html",
               Html("<script>cefQuery({request: 'one'});"
                    "cefQuery({request: 'two', persistent: true});"
                    "</script>"));
  const int baseline = CefLiveWebViewCountForTesting();
  PendingHandler handler;
  CefRefPtr<CefMessageRouterBrowserSide> router =
      CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
  router->AddHandler(&handler, false);
  CefRefPtr<RouterTestClient> client = new RouterTestClient(router);

  CefWindowInfo window_info;
  window_info.hidden = true;
  CefRefPtr<CefBrowser> browser = CefBrowserHost::CreateBrowserSync(
      window_info, client, server.url("/main.html"), CefBrowserSettings(),
      nullptr, nullptr);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(
      test_support::RunUntil([&] { return handler.callbacks.size() == 2; }));
  EXPECT_EQ(2, router->GetPendingCount(browser, nullptr));

  browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(test_support::RunUntil([&] { return client->closed; }));
  EXPECT_EQ(2, handler.canceled);
  EXPECT_EQ(0, router->GetPendingCount(browser, nullptr));
  // The handler still holds both callbacks, and the test the browser.
  EXPECT_TRUE(WaitForLiveViews(baseline))
      << CefLiveWebViewCountForTesting() - baseline << " views left";
  router->RemoveHandler(&handler);
}

}  // namespace
