// A page whose web process ends: the client hears why, the frames of that
// process become invalid, and the browser can load again.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"

namespace {

using test_support::Html;
using test_support::TestClient;

void KillWebProcesses(CefRefPtr<CefBrowser>) {
  // The test's browser is the only one open, so every web process of this
  // test program is its own (or a spare the engine keeps ready).
  for (int pid : CefGetWebProcessIdsForTesting())
    kill(pid, SIGKILL);
}

TEST(BrowserRenderProcessTest, EndedWebProcessIsReportedAndFramesInvalid) {
  ASSERT_TRUE(test_support::EnsureBrowserLayer());
  test_support::FakeHttpServer server;
  server.Route("/page.html",
               Html("<title>p</title><iframe name='sub' src='/sub.html'>"
                    "</iframe>"));
  server.Route("/sub.html", Html("<p>sub</p>"));

  struct Case {
    const char* name;
    void (*end)(CefRefPtr<CefBrowser>);
    cef_termination_status_t status;
  };
  const Case cases[] = {
      {"killed by a signal", &KillWebProcesses, TS_PROCESS_CRASHED},
      {"terminated by the engine", &CefTerminateWebProcessForTesting,
       TS_PROCESS_WAS_KILLED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<TestClient> client = new TestClient();
    CefRefPtr<CefBrowser> browser =
        test_support::CreateTestBrowser(server.url("/page.html"), client);
    ASSERT_TRUE(browser);
    ASSERT_TRUE(
        test_support::RunUntil([&] { return browser->GetFrameCount() == 2; }));
    CefRefPtr<CefFrame> main = browser->GetMainFrame();
    CefRefPtr<CefFrame> sub = browser->GetFrameByName("sub");
    ASSERT_TRUE(main && sub);
    EXPECT_FALSE(CefGetWebProcessIdsForTesting().empty());

    c.end(browser);
    ASSERT_TRUE(
        test_support::RunUntil([&] { return !client->terminations.empty(); }));
    EXPECT_EQ(client->terminations[0], c.status);
    EXPECT_FALSE(main->IsValid());
    EXPECT_FALSE(sub->IsValid());
    EXPECT_EQ(browser->GetFrameCount(), 1u);
    EXPECT_FALSE(browser->HasDocument());
    EXPECT_TRUE(browser->IsValid());

    // A reload starts a new web process, which reports its frames anew.
    browser->Reload();
    ASSERT_TRUE(
        test_support::RunUntil([&] { return browser->GetFrameCount() == 2; }));
    EXPECT_TRUE(browser->GetMainFrame()->IsValid());
    EXPECT_NE(browser->GetMainFrame()->GetIdentifier(), main->GetIdentifier());
    EXPECT_TRUE(test_support::CloseTestBrowser(browser, client));
  }
}

}  // namespace
