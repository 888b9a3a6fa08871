// Windows a page opens (window.open) and link clicks that ask to open
// elsewhere, through the life-span and request handlers.

#include <gtest/gtest.h>

#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/feature_test_client.h"

namespace test_support {
namespace {

// Loads a page that is one large link from a local fake server, then checks what the client
// records when script opens a window or a click asks for a new tab. The fixture's client gathers
// created browsers, popup requests, load ends and closes, and the tests poll these records with
// RunUntil, since the browser works asynchronously. The middle-click test makes a second browser
// and client of its own and has to close them itself.
constexpr char kLinkPage[] =
    "<html><body style='margin:0'>"
    "<a id='link' href='/target' style='display:block;width:300px;"
    "height:200px'>target</a></body></html>";

class PopupTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    server_.Route("/", Html(kLinkPage));
    server_.Route("/target", Html("<html><body>target</body></html>"));
    client_ = new FeatureTestClient();
    browser_ = CreateFeatureBrowser(server_.url("/"), client_);
    ASSERT_TRUE(browser_);
    // Waiting for this first load lets a test read a second load end as the popup's.
    ASSERT_TRUE(RunUntil([&] { return client_->load_ends > 0; }));
  }
  void TearDown() override {
    // Still null when SetUp skipped, because gtest runs TearDown after a skip too.
    if (client_) {
      EXPECT_TRUE(CloseFeatureBrowsers(client_));
    }
  }

  FakeHttpServer server_;
  CefRefPtr<FeatureTestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(PopupTest, AllowedWindowOpenCreatesAPopupBrowser) {
  ASSERT_TRUE(EvaluateInMainFrame(browser_,
                                  "window.opened = window.open('/target'); 0"));
  // Entry 0 is the fixture's own browser, so the popup makes the size 2.
  ASSERT_TRUE(RunUntil([&] { return client_->created.size() == 2; }));
  CefRefPtr<CefBrowser> popup = client_->created[1];
  EXPECT_TRUE(popup->IsPopup());
  EXPECT_FALSE(browser_->IsPopup());
  EXPECT_EQ(popup->GetHost()->GetOpenerIdentifier(), browser_->GetIdentifier());
  ASSERT_EQ(client_->popups.size(), 1u);
  EXPECT_EQ(client_->popups[0].url, server_.url("/target"));
  EXPECT_EQ(client_->popups[0].disposition, CEF_WOD_NEW_FOREGROUND_TAB);
  EXPECT_TRUE(RunUntil([&] { return client_->load_ends >= 2; }));
  EXPECT_EQ(EvaluateInMainFrame(browser_, "window.opened !== null"), "true");

  // The popup's own window.close() ends it through the normal close order.
  EXPECT_TRUE(EvaluateInMainFrame(browser_, "window.opened.close(); 0"));
  EXPECT_TRUE(RunUntil([&] { return client_->closed == 1; }));
  // Holding a reference does not keep a closed browser valid.
  EXPECT_FALSE(popup->IsValid());
  EXPECT_TRUE(browser_->IsValid());
}

TEST_F(PopupTest, CancelledWindowOpenMakesNoBrowser) {
  client_->cancel_popups = true;
  EXPECT_EQ(EvaluateInMainFrame(browser_, "window.open('/target') === null"),
            "true");
  EXPECT_EQ(client_->popups.size(), 1u);
  // The request was recorded, but only the fixture's browser was ever created.
  EXPECT_EQ(client_->created.size(), 1u);
}

TEST_F(PopupTest, MiddleClickOnALinkOpensABackgroundTab) {
  CefRefPtr<FeatureTestClient> shown_client = new FeatureTestClient();
  CefRefPtr<CefBrowser> shown =
      CreateFeatureBrowser(server_.url("/"), shown_client, /*hidden=*/false);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(RunUntil([&] { return shown_client->load_ends > 0; }));
  // Each poll sends a click, and open_urls is looked at only if that click returned true. The
  // point 50, 50 lies inside the 300 by 200 link, as the body has no margin.
  ASSERT_TRUE(RunUntil([&] {
    return CefSendModifiedMouseClickForTesting(shown, 50, 50, 2, false,
                                               false) &&
           !shown_client->open_urls.empty();
  }));
  ASSERT_EQ(shown_client->open_urls.size(), 1u);
  EXPECT_EQ(shown_client->open_urls[0].url, server_.url("/target"));
  EXPECT_EQ(shown_client->open_urls[0].disposition, CEF_WOD_NEW_BACKGROUND_TAB);
  // Taken by the handler: the page stays.
  EXPECT_EQ(EvaluateInMainFrame(shown, "location.pathname"), "\"/\"");
  EXPECT_TRUE(CloseFeatureBrowsers(shown_client));
}

}  // namespace
}  // namespace test_support
