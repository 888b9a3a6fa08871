// A browser created hidden lays its page out at the browser's bounds, as on
// screen; a page laid out in no space at all wraps its text at every
// character.
#include <gtest/gtest.h>

#include <string>

#include "include/cef_browser.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"

namespace {

using test_support::TestClient;

TEST(HiddenBrowserTest, PageLaysOutAtTheBrowsersBounds) {
  ASSERT_TRUE(test_support::EnsureBrowserLayer());
  test_support::FakeHttpServer server;
  // A long word that may break anywhere, beside a one-letter one.
  server.Route("/text.html",
               test_support::Html("<style>p { overflow-wrap: anywhere; }"
                                  "</style><p id=one>x</p><p id=long>" +
                                  std::string(40, 'x') + "</p>"));
  struct Bounds {
    int width;
    int height;
  };
  for (const Bounds& bounds : {Bounds{640, 480}, Bounds{1024, 300}}) {
    SCOPED_TRACE(testing::Message() << bounds.width << "x" << bounds.height);
    CefRefPtr<TestClient> client = new TestClient();
    CefRefPtr<CefBrowser> browser = test_support::CreateTestBrowser(
        server.url("/text.html"), client, true, bounds.width, bounds.height);
    ASSERT_TRUE(browser);
    ASSERT_TRUE(test_support::WaitForScript(
        browser, "document.getElementById('long') !== null"));
    EXPECT_EQ("\"" + std::to_string(bounds.width) + "x" +
                  std::to_string(bounds.height) + "\"",
              test_support::EvaluateInMainFrame(
                  browser, "innerWidth + 'x' + innerHeight")
                  .value_or(""));
    // The long word stays on one line.
    EXPECT_EQ("true", test_support::EvaluateInMainFrame(
                          browser,
                          "document.getElementById('long').offsetHeight === "
                          "document.getElementById('one').offsetHeight")
                          .value_or(""));
    EXPECT_TRUE(test_support::CloseTestBrowser(browser, client));
  }
}

}  // namespace
