// "local://ppt/<path>" in real pages: the client's own handler serves the
// file's bytes as "image/png" to trusted pages and to nobody else.
#include "handler/local_scheme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/cef_scheme.h"
#include "include/cef_testing.h"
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
    const std::string png = test_support::MakeSolidPng(kPngWidth, kPngHeight);
    ASSERT_FALSE(png.empty());
    ASSERT_TRUE(test_support::WriteFile(folder_.path() + "/a b.png", png));
    ASSERT_TRUE(test_support::WriteFile(folder_.path() + "/empty.png", ""));
    ASSERT_TRUE(test_support::WriteFile(folder_.path() + "/notes.txt", "hi"));
    for (const char* copy : {"same.png", "foreign.png"})
      ASSERT_TRUE(test_support::WriteFile(folder_.path() + "/" + copy, png));
    client_ = new TestClient();
  }

  void TearDown() override {
    if (browser_) {
      EXPECT_TRUE(test_support::CloseTestBrowser(browser_, client_));
    }
    CefClearSchemeFrameOriginsForTesting();
    CefClearSchemeHandlerFactories();
  }

  // Trusts the fake service (or another origin) and registers the scheme
  // for the origins trusted then; false when it did not get ready.
  bool TrustServiceAndRegister(bool trusted) {
    // The old settings go first: their end resets to the build settings.
    settings_.reset();
    settings_ = std::make_unique<test_support::ScopedSettings>(
        AppSettings::kServiceOrigins,
        trusted ? "http://" + server_.host() : "https://class.example");
    if (!settings_->loaded())
      return false;
    bool ready = false;
    scheme_local::RegisterSchemeHandlers(
        base::BindOnce([](bool* ready) { *ready = true; }, &ready));
    return test_support::RunUntil([&] { return ready; });
  }

  // "local://ppt/" + the absolute path, which shows as a double slash.
  std::string LocalUrl(const std::string& escaped_name) const {
    return "local://ppt/" + folder_.path() + "/" + escaped_name;
  }

  // Opens a page of the fake service, trusted or not, that shows |url| as
  // an image and records the outcome.
  void OpenPageWithImage(bool trusted, const std::string& url) {
    ASSERT_TRUE(TrustServiceAndRegister(trusted));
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

  // The content type of the document the main frame shows once the
  // trusted page navigates to |url|. Only the trusted page's own frame may
  // load the scheme, so the file shows in its place rather than in a
  // sub-frame.
  std::string ContentTypeAsPage(const std::string& url) {
    browser_->GetMainFrame()->LoadURL(url);
    if (!test_support::RunUntil([&] {
          return browser_->GetMainFrame()->GetURL().ToString() == url &&
                 !browser_->IsLoading();
        })) {
      return "no page";
    }
    return test_support::EvaluateInMainFrame(browser_, "document.contentType")
        .value_or("no value");
  }

  test_support::TempDir folder_;
  FakeHttpServer server_;
  // Pages of another origin, framed by the service's page.
  FakeHttpServer foreign_;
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

// A frame of another origin inside the service's page is refused, also
// for the picture the page itself was just served; a frame of the
// service's own origin is served.
TEST_F(LocalSchemeHandlerTest, OnlyFramesOfTheServiceAreServed) {
  ASSERT_TRUE(TrustServiceAndRegister(true));
  const std::string frame_page =
      "<script>"
      "const name = new URLSearchParams(location.search).get('name');"
      "const image = url => new Promise(done => {"
      "  const i = new Image();"
      "  i.onload = () => done(i.naturalWidth + 'x' + i.naturalHeight);"
      "  i.onerror = () => done('failed');"
      "  i.src = url;"
      "});"
      "(async () => {"
      "  const seen = await image('" +
      LocalUrl("a%20b.png") +
      "');"
      "  const own = await image('" +
      LocalUrl("") +
      "' + name + '.png');"
      "  const fetched = await fetch('" +
      LocalUrl("notes.txt") +
      "', {mode: 'no-cors'}).then(() => 'answered', () => 'failed');"
      "  parent.postMessage({frame: name, seen, own, fetched}, '*');"
      "})();"
      "</script>";
  server_.Route("/frame", Html(frame_page));
  foreign_.Route("/frame", Html(frame_page));
  server_.Route("/room",
                Html("<script>"
                     "window.reports = {};"
                     "window.addEventListener('message',"
                     "    e => window.reports[e.data.frame] = e.data);"
                     "function addFrames() {"
                     "  for (const src of ['" +
                     server_.url("/frame?name=same") + "', '" +
                     foreign_.url("/frame?name=foreign") +
                     "']) {"
                     "    const f = document.createElement('iframe');"
                     "    f.src = src;"
                     "    document.body.appendChild(f);"
                     "  }"
                     "}"
                     "</script>"
                     "<img src=\"" +
                     LocalUrl("a%20b.png") + "\" onload=\"addFrames()\">"));
  browser_ = test_support::CreateTestBrowser(server_.url("/room"), client_);
  ASSERT_TRUE(browser_);
  ASSERT_TRUE(test_support::WaitForScript(
      browser_, "Object.keys(window.reports).length === 2", 30000));

  const std::string size =
      std::to_string(kPngWidth) + "x" + std::to_string(kPngHeight);
  struct Case {
    const char* frame;
    const char* probe;
    std::string outcome;
  };
  const Case kCases[] = {
      {"same", "seen", size},          {"same", "own", size},
      {"same", "fetched", "answered"}, {"foreign", "seen", "failed"},
      {"foreign", "own", "failed"},    {"foreign", "fetched", "failed"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.frame) + " " + c.probe);
    EXPECT_EQ(
        test_support::EvaluateInMainFrame(
            browser_, std::string("window.reports.") + c.frame + "." + c.probe),
        "\"" + c.outcome + "\"");
  }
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
    EXPECT_EQ(ContentTypeAsPage(LocalUrl(c.name)), c.content_type);
    EXPECT_TRUE(test_support::CloseTestBrowser(browser_, client_));
    browser_ = nullptr;
    client_ = new TestClient();
  }
}

}  // namespace
}  // namespace client
