// The custom scheme "local" end to end: the test application registers it
// (standard, secure, CORS- and fetch-enabled) and a factory for its host
// "ppt" serves files from a folder, as the system serves downloaded
// presentations: images inside a page of the service and whole pages.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_parser.h"
#include "include/cef_scheme.h"
#include "include/cef_task.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_png.h"

namespace {

using test_support::Html;
using test_support::TestClient;

constexpr int kPngWidth = 5;
constexpr int kPngHeight = 3;

// What the handlers saw, shared with the test thread.
struct HandlerLog {
  std::atomic<int> creates{0};
  std::atomic<int> opens{0};
  std::atomic<int> opens_on_ui{0};
};

std::string MimeTypeOf(const std::string& path) {
  if (path.ends_with(".png"))
    return "image/png";
  if (path.ends_with(".html"))
    return "text/html";
  return "application/octet-stream";
}

// The file under |root| that |url|'s path names; empty for a path that
// would leave the folder.
std::string FileOf(const std::string& root, const std::string& url) {
  CefURLParts parts;
  if (!CefParseURL(url, parts))
    return std::string();
  const std::string path = parts.path.ToString();
  if (path.empty() || path[0] != '/' || path.find("..") != std::string::npos)
    return std::string();
  return root + path;
}

// Serves one file's bytes; a missing file answers 404.
class FileHandler : public CefResourceHandler {
 public:
  FileHandler(const std::string& root, HandlerLog* log)
      : root_(root), log_(log) {}

  bool Open(CefRefPtr<CefRequest> request,
            bool& handle_request,
            CefRefPtr<CefCallback> callback) override {
    ++log_->opens;
    if (CefCurrentlyOn(TID_UI))
      ++log_->opens_on_ui;
    const std::string file = FileOf(root_, request->GetURL().ToString());
    struct stat info = {};
    found_ = !file.empty() && stat(file.c_str(), &info) == 0 &&
             S_ISREG(info.st_mode);
    if (found_) {
      body_ = test_support::ReadFile(file);
      mime_type_ = MimeTypeOf(file);
    }
    handle_request = true;
    return true;
  }
  void GetResponseHeaders(CefRefPtr<CefResponse> response,
                          int64_t& response_length,
                          CefString& redirectUrl) override {
    response->SetStatus(found_ ? 200 : 404);
    response->SetMimeType(found_ ? mime_type_ : "text/plain");
    response_length = static_cast<int64_t>(body_.size());
  }
  bool Read(void* data_out,
            int bytes_to_read,
            int& bytes_read,
            CefRefPtr<CefResourceReadCallback> callback) override {
    const size_t left = body_.size() - offset_;
    bytes_read = static_cast<int>(
        std::min(left, static_cast<size_t>(std::max(bytes_to_read, 0))));
    if (bytes_read == 0)
      return false;
    std::memcpy(data_out, body_.data() + offset_, bytes_read);
    offset_ += bytes_read;
    return true;
  }
  void Cancel() override {}

 private:
  const std::string root_;
  HandlerLog* const log_;
  bool found_ = false;
  std::string mime_type_;
  std::string body_;
  size_t offset_ = 0;

  IMPLEMENT_REFCOUNTING(FileHandler);
};

// Makes a FileHandler per request, or declines every request.
class FileHandlerFactory : public CefSchemeHandlerFactory {
 public:
  FileHandlerFactory(const std::string& root, HandlerLog* log, bool decline)
      : root_(root), log_(log), decline_(decline) {}

  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser> browser,
                                       CefRefPtr<CefFrame> frame,
                                       const CefString& scheme_name,
                                       CefRefPtr<CefRequest> request) override {
    ++log_->creates;
    if (decline_)
      return nullptr;
    return new FileHandler(root_, log_);
  }

 private:
  const std::string root_;
  HandlerLog* const log_;
  const bool decline_;

  IMPLEMENT_REFCOUNTING(FileHandlerFactory);
};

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
        new FileHandlerFactory(folder_.path(), &log_, decline)));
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
  HandlerLog log_;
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
