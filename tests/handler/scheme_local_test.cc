// "local://ppt/<path>" in real pages: the client's own handler serves the
// file's bytes as "image/png" to trusted pages and to nobody else.
#include "handler/local_scheme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/cef_scheme.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_png.h"
#include "util/app_settings.h"

namespace client {
namespace {

using test_support::FakeHttpServer;
using test_support::Html;
using test_support::TestClient;

constexpr int kPngWidth = 6;
constexpr int kPngHeight = 4;

class LocalSchemeHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    scheme_local::RegisterSchemeHandlers();
    const std::string png = test_support::MakeSolidPng(kPngWidth, kPngHeight);
    ASSERT_FALSE(png.empty());
    ASSERT_TRUE(test_support::WriteFile(folder_.path() + "/a b.png", png));
    ASSERT_TRUE(test_support::WriteFile(folder_.path() + "/empty.png", ""));
    ASSERT_TRUE(test_support::WriteFile(folder_.path() + "/notes.txt", "hi"));
    client_ = new TestClient();
  }

  void TearDown() override {
    if (browser_) {
      EXPECT_TRUE(test_support::CloseTestBrowser(browser_, client_));
    }
    CefClearSchemeHandlerFactories();
  }

  // "local://ppt/" + the absolute path, which shows as a double slash.
  std::string LocalUrl(const std::string& escaped_name) const {
    return "local://ppt/" + folder_.path() + "/" + escaped_name;
  }

  // Opens a page of the fake service, trusted or not, that shows |url| as
  // an image and records the outcome.
  void OpenPageWithImage(bool trusted, const std::string& url) {
    // The old settings go first: their end resets to the build settings.
    settings_.reset();
    settings_ = std::make_unique<test_support::ScopedSettings>(
        AppSettings::kServiceOrigins,
        trusted ? "http://" + server_.host() : "https://class.example");
    ASSERT_TRUE(settings_->loaded());
    server_.Route("/deck", Html("<img id=pic src=\"" + url +
                                "\" onload=\"window.outcome='loaded'\""
                                " onerror=\"window.outcome='failed'\">"));
    browser_ = test_support::CreateTestBrowser(server_.url("/deck"), client_);
    ASSERT_TRUE(browser_);
    ASSERT_TRUE(test_support::WaitForScript(
        browser_, "window.outcome !== undefined", 30000));
  }

  std::string Outcome() {
    return test_support::EvaluateInMainFrame(browser_, "window.outcome")
        .value_or("");
  }

  // What the page's fetch() of |url| sees: "<status> <type> <length>", or
  // "failed". Cross-origin reads need CORS headers, which the scheme never
  // sends, so a fetch fails whether or not the file was served.
  std::string FetchFromPage(const std::string& url) {
    if (!test_support::EvaluateInMainFrame(
            browser_,
            "window.fetched = 'pending'; fetch('" + url +
                "').then(r => r.arrayBuffer().then(b => window.fetched ="
                " r.status + ' ' + r.headers.get('content-type') + ' ' +"
                " b.byteLength), e => window.fetched = 'failed'); 0")) {
      return "no script";
    }
    if (!test_support::WaitForScript(browser_, "window.fetched !== 'pending'"))
      return "no answer";
    return test_support::EvaluateInMainFrame(browser_, "window.fetched")
        .value_or("no value");
  }

  // The content type of the document that an iframe of the page shows for
  // |url|, as the frame itself tells its parent.
  std::string ContentTypeInFrame(const std::string& url) {
    if (!test_support::EvaluateInMainFrame(
            browser_,
            "window.seen = undefined;"
            "window.onmessage = e => window.seen = e.data;"
            "var f = document.createElement('iframe');"
            "f.onload = () => window.frameLoaded = true;"
            "window.frameLoaded = false; f.src = '" +
                url +
                "';"
                "document.body.appendChild(f); 0") ||
        !test_support::WaitForScript(browser_, "window.frameLoaded")) {
      return "no frame";
    }
    CefRefPtr<CefFrame> frame;
    test_support::RunUntil([&] {
      CefBrowser::IdentifierList ids;
      browser_->GetFrameIdentifiers(ids);
      for (const CefString& id : ids) {
        CefRefPtr<CefFrame> candidate = browser_->GetFrameByIdentifier(id);
        if (candidate && !candidate->IsMain())
          frame = candidate;
      }
      return frame != nullptr;
    });
    if (!frame)
      return "no frame";
    frame->ExecuteJavaScript("parent.postMessage(document.contentType, '*');",
                             "about:blank", 0);
    if (!test_support::WaitForScript(browser_, "window.seen !== undefined"))
      return "no message";
    return test_support::EvaluateInMainFrame(browser_, "window.seen")
        .value_or("no value");
  }

  test_support::TempDir folder_;
  FakeHttpServer server_;
  std::unique_ptr<test_support::ScopedSettings> settings_;
  CefRefPtr<TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(LocalSchemeHandlerTest, TrustedPageShowsAFileWithAnEscapedSpace) {
  OpenPageWithImage(true, LocalUrl("a%20b.png"));
  EXPECT_EQ(Outcome(), "\"loaded\"");
  EXPECT_EQ(test_support::EvaluateInMainFrame(
                browser_, "document.getElementById('pic').naturalWidth"),
            std::to_string(kPngWidth));
  EXPECT_EQ(test_support::EvaluateInMainFrame(
                browser_, "document.getElementById('pic').naturalHeight"),
            std::to_string(kPngHeight));
}

TEST_F(LocalSchemeHandlerTest, MissingFileFails) {
  OpenPageWithImage(true, LocalUrl("missing.png"));
  EXPECT_EQ(Outcome(), "\"failed\"");
  EXPECT_EQ(FetchFromPage(LocalUrl("missing.png")), "\"failed\"");
}

TEST_F(LocalSchemeHandlerTest, UntrustedPageIsRefused) {
  OpenPageWithImage(false, LocalUrl("a%20b.png"));
  EXPECT_EQ(Outcome(), "\"failed\"");
  EXPECT_EQ(FetchFromPage(LocalUrl("a%20b.png")), "\"failed\"");
}

TEST_F(LocalSchemeHandlerTest, EveryFileIsServedAsPng) {
  struct Case {
    const char* name;
    const char* content_type;
  };
  const Case kCases[] = {
      {"empty.png", "\"image/png\""},
      {"notes.txt", "\"image/png\""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OpenPageWithImage(true, LocalUrl("a%20b.png"));
    ASSERT_EQ(Outcome(), "\"loaded\"");
    EXPECT_EQ(ContentTypeInFrame(LocalUrl(c.name)), c.content_type);
    EXPECT_TRUE(test_support::CloseTestBrowser(browser_, client_));
    browser_ = nullptr;
    client_ = new TestClient();
  }
}

}  // namespace
}  // namespace client
