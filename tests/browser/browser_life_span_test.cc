// Creating and closing a browser: the order of the life-span callbacks and
// the browser's state afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"

namespace {

using test_support::Html;
using test_support::TestClient;

class BrowserLifeSpanTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::EnsureBrowserLayer());
    server_.Route("/page.html", Html("<title>life</title><p>hello</p>"));
  }

  test_support::FakeHttpServer server_;
};

TEST_F(BrowserLifeSpanTest, CreatedBrowserIsValidAndKnownBeforeItReturns) {
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser =
      test_support::CreateTestBrowser(server_.url("/page.html"), client);
  ASSERT_TRUE(browser);
  EXPECT_TRUE(browser->IsValid());
  // The load has only been started: the address may already show, nothing
  // else has happened.
  ASSERT_FALSE(client->events.empty());
  EXPECT_EQ(client->events.front(), "OnAfterCreated");
  EXPECT_EQ(client->Count("OnLoadStart"), 0);
  EXPECT_GT(browser->GetIdentifier(), 0);
  EXPECT_FALSE(browser->IsPopup());
  EXPECT_EQ(browser->GetHost()->GetOpenerIdentifier(), 0);
  EXPECT_NE(browser->GetHost()->GetWindowHandle(), nullptr);
  EXPECT_TRUE(browser->GetMainFrame());
  EXPECT_TRUE(test_support::CloseTestBrowser(browser, client));
}

TEST_F(BrowserLifeSpanTest, IdentifiersGrowPerBrowser) {
  CefRefPtr<TestClient> first_client = new TestClient();
  CefRefPtr<TestClient> second_client = new TestClient();
  CefRefPtr<CefBrowser> first =
      test_support::CreateTestBrowser("about:blank", first_client);
  CefRefPtr<CefBrowser> second =
      test_support::CreateTestBrowser("about:blank", second_client);
  ASSERT_TRUE(first && second);
  EXPECT_GT(second->GetIdentifier(), first->GetIdentifier());
  EXPECT_FALSE(first->IsSame(second));
  EXPECT_TRUE(first->IsSame(first->GetHost()->GetBrowser()));
  EXPECT_TRUE(test_support::CloseTestBrowser(first, first_client));
  EXPECT_TRUE(test_support::CloseTestBrowser(second, second_client));
}

// For each way of closing: DoClose comes before OnBeforeClose, the browser
// is still valid in both and invalid afterwards, its frames too.
TEST_F(BrowserLifeSpanTest, CloseRunsDoCloseThenOnBeforeClose) {
  struct Case {
    const char* name;
    bool force;
  };
  for (const Case& c : {Case{"forced", true}, Case{"asking the page", false}}) {
    SCOPED_TRACE(c.name);
    CefRefPtr<TestClient> client = new TestClient();
    CefRefPtr<CefBrowser> browser =
        test_support::CreateTestBrowser(server_.url("/page.html"), client);
    ASSERT_TRUE(browser);
    ASSERT_TRUE(
        test_support::RunUntil([&] { return client->Count("OnLoadEnd") > 0; }));
    CefRefPtr<CefFrame> main = browser->GetMainFrame();
    ASSERT_TRUE(main && main->IsValid());

    browser->GetHost()->CloseBrowser(c.force);
    ASSERT_TRUE(test_support::RunUntil([&] { return client->closed(); }));

    std::vector<std::string> close_events(client->events.end() - 2,
                                          client->events.end());
    EXPECT_EQ(close_events,
              (std::vector<std::string>{"DoClose", "OnBeforeClose"}));
    EXPECT_TRUE(client->valid_in_do_close);
    EXPECT_TRUE(client->valid_in_before_close);
    EXPECT_FALSE(browser->IsValid());
    EXPECT_FALSE(main->IsValid());
    EXPECT_FALSE(browser->GetMainFrame());
    EXPECT_EQ(browser->GetFrameCount(), 0u);
  }
}

// DoClose returning true leaves the window to the client: nothing closes
// until the client destroys it.
TEST_F(BrowserLifeSpanTest, DoCloseTrueWaitsForTheClientsWindow) {
  CefRefPtr<TestClient> client = new TestClient();
  client->do_close_result = true;
  CefRefPtr<CefBrowser> browser =
      test_support::CreateTestBrowser("about:blank", client);
  ASSERT_TRUE(browser);
  browser->GetHost()->CloseBrowser(true);
  ASSERT_EQ(client->Count("DoClose"), 1);
  EXPECT_TRUE(browser->IsValid());
  EXPECT_TRUE(browser->GetHost()->IsReadyToBeClosed());
  EXPECT_FALSE(client->closed());

  // The "window" of a browser without parent is the view's top level; the
  // browser ends with it. TryCloseBrowser then reports the close done.
  CefDestroyTopLevelWindowForTesting(browser);
  ASSERT_TRUE(test_support::RunUntil([&] { return client->closed(); }));
  EXPECT_FALSE(browser->IsValid());
  EXPECT_EQ(client->Count("DoClose"), 1);
  EXPECT_TRUE(browser->GetHost()->TryCloseBrowser());
}

TEST_F(BrowserLifeSpanTest, TryCloseBrowserStartsTheCloseOnce) {
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser =
      test_support::CreateTestBrowser("about:blank", client);
  ASSERT_TRUE(browser);
  EXPECT_FALSE(browser->GetHost()->IsReadyToBeClosed());
  browser->GetHost()->TryCloseBrowser();
  ASSERT_TRUE(test_support::RunUntil([&] { return client->closed(); }));
  EXPECT_TRUE(browser->GetHost()->TryCloseBrowser());
  EXPECT_EQ(client->Count("DoClose"), 1);
  EXPECT_EQ(client->Count("OnBeforeClose"), 1);
}

}  // namespace
