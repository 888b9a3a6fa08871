// The custom scheme "local" end to end: the test application registers it
// (standard, secure, CORS- and fetch-enabled) and a factory for its host
// "ppt" serves files from a folder, as the system serves downloaded
// presentations: images inside a page of the service and whole pages.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "include/cef_browser.h"
#include "include/cef_scheme.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/file_scheme_handler.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_png.h"

namespace {

using test_support::Html;
using test_support::TestClient;

constexpr int kPngWidth = 5;
constexpr int kPngHeight = 3;

class LocalSchemeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::EnsureBrowserLayer());
    const std::string root = folder_.path();
    ASSERT_EQ(0, mkdir((root + "/slides").c_str(), 0700));
    const std::string png = test_support::MakeSolidPng(kPngWidth, kPngHeight);
    ASSERT_FALSE(png.empty());
    ASSERT_TRUE(test_support::WriteFile(root + "/slides/one.png", png));
    ASSERT_TRUE(
        test_support::WriteFile(root + "/slides/show.html",
                                "<html><head><title>Show</title></head>"
                                "<body><p id=text>from the folder</p>"
                                "<img id=pic src=\"one.png\"></body></html>"));
    client_ = new TestClient();
  }

  void TearDown() override {
    if (browser_) {
      EXPECT_TRUE(test_support::CloseTestBrowser(browser_, client_));
    }
    CefClearSchemeHandlerFactories();
  }

  void RegisterFactory(bool decline) {
    ASSERT_TRUE(CefRegisterSchemeHandlerFactory(
        "local", "ppt",
        test_support::MakeFileSchemeHandlerFactory(folder_.path(), &log_,
                                                   decline)));
  }

  // A page of the fake service showing |image_url|; it records whether
  // the image loaded or failed.
  void OpenServicePageWithImage(const std::string& image_url) {
    server_.Route("/deck.html", Html("<img id=pic src=\"" + image_url +
                                     "\" onload=\"window.outcome='loaded'\""
                                     " onerror=\"window.outcome='failed'\">"));
    browser_ =
        test_support::CreateTestBrowser(server_.url("/deck.html"), client_);
    ASSERT_TRUE(browser_);
    ASSERT_TRUE(test_support::WaitForScript(
        browser_, "window.outcome !== undefined", 30000));
  }

  bool WaitForMainUrl(const std::string& url) {
    return test_support::RunUntil([&] {
      return browser_->GetMainFrame()->GetURL().ToString() == url &&
             !browser_->IsLoading();
    });
  }

  test_support::TempDir folder_;
  test_support::FakeHttpServer server_;
  test_support::SchemeHandlerLog log_;
  CefRefPtr<TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(LocalSchemeTest, ServicePageShowsAnImageFromTheFolder) {
  RegisterFactory(false);
  OpenServicePageWithImage("local://ppt/slides/one.png");
  EXPECT_EQ("\"loaded\"",
            test_support::EvaluateInMainFrame(browser_, "window.outcome"));
  EXPECT_EQ(std::to_string(kPngWidth),
            test_support::EvaluateInMainFrame(
                browser_, "document.getElementById('pic').naturalWidth"));
  EXPECT_EQ(std::to_string(kPngHeight),
            test_support::EvaluateInMainFrame(
                browser_, "document.getElementById('pic').naturalHeight"));
  EXPECT_GE(log_.opens.load(), 1);
  // The handler works on a platform worker, never on the UI thread.
  EXPECT_EQ(0, log_.opens_on_ui.load());
}

TEST_F(LocalSchemeTest, MainFrameNavigatesToAPageInTheFolder) {
  RegisterFactory(false);
  server_.Route("/start.html", Html("<p>start</p>"));
  browser_ =
      test_support::CreateTestBrowser(server_.url("/start.html"), client_);
  ASSERT_TRUE(browser_);
  ASSERT_TRUE(WaitForMainUrl(server_.url("/start.html")));

  browser_->GetMainFrame()->LoadURL("local://ppt/slides/show.html");
  ASSERT_TRUE(WaitForMainUrl("local://ppt/slides/show.html"));
  ASSERT_TRUE(test_support::WaitForScript(
      browser_, "document.getElementById('pic').complete"));
  EXPECT_EQ("\"from the folder\"",
            test_support::EvaluateInMainFrame(
                browser_, "document.getElementById('text').textContent"));
  // The page's relative image resolves inside the scheme and loads.
  EXPECT_EQ(std::to_string(kPngWidth),
            test_support::EvaluateInMainFrame(
                browser_, "document.getElementById('pic').naturalWidth"));
  EXPECT_EQ("\"local://ppt\"",
            test_support::EvaluateInMainFrame(browser_, "location.origin"));
  EXPECT_TRUE(client_->load_errors.empty());
  EXPECT_EQ(0, log_.opens_on_ui.load());
}

TEST_F(LocalSchemeTest, RequestsWithoutAHandlerFail) {
  struct Case {
    const char* name;
    bool decline;
    const char* url;
    // Whether the factory is asked at all.
    bool factory_asked;
  };
  const Case cases[] = {
      {"another host", false, "local://other/slides/one.png?", false},
      {"factory declines", true, "local://ppt/slides/one.png?", true},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A query of its own, so that no cache of an earlier load answers.
    const std::string url = c.url + std::to_string(++round);
    CefClearSchemeHandlerFactories();
    log_.creates = 0;
    log_.opens = 0;
    RegisterFactory(c.decline);

    OpenServicePageWithImage(url);
    EXPECT_EQ("\"failed\"",
              test_support::EvaluateInMainFrame(browser_, "window.outcome"));

    // As a main-frame navigation the load fails and the client hears it.
    const size_t errors = client_->load_errors.size();
    browser_->GetMainFrame()->LoadURL(url);
    ASSERT_TRUE(test_support::RunUntil(
        [&] { return client_->load_errors.size() > errors; }));
    EXPECT_EQ(url, client_->load_errors.back().url);
    EXPECT_NE(0, client_->load_errors.back().code);

    EXPECT_EQ(c.factory_asked, log_.creates.load() > 0);
    EXPECT_EQ(0, log_.opens.load());
    EXPECT_TRUE(test_support::CloseTestBrowser(browser_, client_));
    browser_ = nullptr;
    client_ = new TestClient();
  }
}

}  // namespace
