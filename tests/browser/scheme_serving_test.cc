// Pages served natively under "http://tests/": a client whose resource
// request handler answers from a folder through CefResourceManager, the way
// the system's client handler does, plus handlers that stream large or
// endless bodies.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <string>

#include "include/base/cef_bind.h"
#include "include/cef_browser.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_resource_manager.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/temp_home.h"

namespace {

using test_support::TestClient;

// Checks that pages, images, fetches and streamed bodies under a made-up host reach a real browser
// through client-side handlers. The fixture writes a small page into a temporary folder, and its
// client passes requests to a resource manager that maps URLs to those files. Browser events still
// go to a separate recorder, which the tests read. For a large or endless body, a test registers a
// generating handler for one URL before it opens the browser. In that handler a read request only
// posts a task; the task fills the buffer and wakes the engine.
constexpr int kBigSize = 5 * 1024 * 1024;

// The byte depends only on its absolute offset, so pieces of any size join into the same text.
// Offset 27 gives 'b', and the last byte of the big body, offset 5242879, gives 'f' (remainder 5).
char PatternByte(int64_t offset) {
  return static_cast<char>('a' + offset % 26);
}

// Serves |size| bytes of a pattern (or endless when |size| is negative),
// each Read completed later from another thread, so the body arrives in
// many pieces.
class PatternHandler : public CefResourceHandler {
 public:
  explicit PatternHandler(int64_t size) : size_(size) {}

  std::atomic<int> reads{0};
  std::atomic<bool> cancelled{false};
  // Set by the Read that ends the body, which also happens after a cancel, so a complete body
  // means finished and not cancelled.
  std::atomic<bool> finished{false};
  // UI ticks seen when the first and the last piece were produced.
  std::atomic<int> ticks_at_first{-1};
  std::atomic<int> ticks_at_last{-1};
  // Borrowed from the test, which must keep the counter alive as long as pieces are produced. With
  // null, ticks are recorded as 0.
  std::atomic<int>* ui_ticks = nullptr;
  // Time between pieces; 0 produces them as fast as they are asked for.
  int delay_ms = 0;
  // The most a piece holds.
  int piece_size = 32 * 1024;

  bool Open(CefRefPtr<CefRequest> request,
            bool& handle_request,
            CefRefPtr<CefCallback> callback) override {
    // Setting this and returning true accepts the request at once, so the callback is not needed.
    handle_request = true;
    return true;
  }
  void GetResponseHeaders(CefRefPtr<CefResponse> response,
                          int64_t& response_length,
                          CefString& redirectUrl) override {
    response->SetStatus(200);
    response->SetMimeType("text/plain");
    // A negative length tells the engine that the size is unknown, so the body ends only when Read
    // returns false.
    response_length = size_;
  }
  bool Read(void* data_out,
            int bytes_to_read,
            int& bytes_read,
            CefRefPtr<CefResourceReadCallback> callback) override {
    // Zero bytes with a true result means the data comes later through the callback; zero with
    // false means the body is over.
    bytes_read = 0;
    if (cancelled || (size_ >= 0 && offset_ >= size_)) {
      finished = true;
      return false;
    }
    // The engine's buffer is filled after this call has returned, so the callback travels with the
    // pointer and Fill calls it once the bytes are in place. Binding this holds a reference to the
    // handler until the task has run.
    CefPostDelayedTask(
        TID_FILE_USER_VISIBLE,
        base::BindOnce(&PatternHandler::Fill, this,
                       static_cast<char*>(data_out), bytes_to_read, callback),
        delay_ms);
    return true;
  }
  void Cancel() override { cancelled = true; }

 private:
  void Fill(char* out, int capacity, CefRefPtr<CefResourceReadCallback> cb) {
    int count = std::min(capacity, piece_size);
    // Keeps the last piece within the body: with a size of 100 the first piece is cut to 100
    // bytes, and the next Read finds offset 100 and ends.
    if (size_ >= 0)
      count = static_cast<int>(std::min<int64_t>(count, size_ - offset_));
    for (int i = 0; i < count; ++i)
      out[i] = PatternByte(offset_ + i);
    // Must come before Continue, which can bring the next Read at once; that Read compares this
    // offset with the size.
    offset_ += count;
    const int ticks = ui_ticks ? ui_ticks->load() : 0;
    // The initial -1 marks that no piece was produced yet, so a first reading of 0 ticks is kept
    // and not overwritten.
    if (ticks_at_first < 0)
      ticks_at_first = ticks;
    ticks_at_last = ticks;
    ++reads;
    cb->Continue(count);
  }

  const int64_t size_;
  // Not atomic: Fill moves it on the file thread and Read looks at it elsewhere, which relies on
  // the engine asking for the next piece only after Continue.
  int64_t offset_ = 0;
  IMPLEMENT_REFCOUNTING(PatternHandler);
};

// Wraps a recording TestClient and serves "http://tests/" like the system:
// a resource manager on a folder, with the ".html" filter.
class SchemeClient : public CefClient,
                     public CefRequestHandler,
                     public CefResourceRequestHandler {
 public:
  SchemeClient(CefRefPtr<TestClient> recorder, const std::string& folder)
      : recorder_(recorder), manager_(new CefResourceManager()) {
    // The filter changes only the URL used to look up the file. The browser keeps showing the
    // address that was asked for.
    manager_->SetUrlFilter(base::BindRepeating(&AddHtmlExtension));
    // Maps the rest of the URL after the prefix onto the folder. Requests to other hosts match no
    // provider here and go on to the network.
    manager_->AddDirectoryProvider("http://tests/", folder, 0, "pages");
  }

  // Requests of this URL get |handler| instead of the manager's answer.
  void Serve(const std::string& url, CefRefPtr<CefResourceHandler> handler) {
    special_url_ = url;
    special_ = handler;
  }

  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override {
    return recorder_->GetDisplayHandler();
  }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override {
    return recorder_->GetLifeSpanHandler();
  }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override {
    return recorder_->GetLoadHandler();
  }
  // The client is its own request handler, while the other handlers above come from the recorder,
  // so serving and recording stay apart.
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      CefRefPtr<CefRequest> request,
      bool is_navigation,
      bool is_download,
      const CefString& request_initiator,
      bool& disable_default_handling) override {
    return this;
  }
  cef_return_value_t OnBeforeResourceLoad(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      CefRefPtr<CefRequest> request,
      CefRefPtr<CefCallback> callback) override {
    // The resource manager expects its request calls on the IO thread.
    EXPECT_TRUE(CefCurrentlyOn(TID_IO));
    return manager_->OnBeforeResourceLoad(browser, frame, request, callback);
  }
  CefRefPtr<CefResourceHandler> GetResourceHandler(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      CefRefPtr<CefRequest> request) override {
    // The manager is asked even for the special URL, because this call collects whatever it
    // prepared for the request in OnBeforeResourceLoad. The same special handler object is
    // returned for each match and its offset is never reset, so a test should request that URL
    // once.
    CefRefPtr<CefResourceHandler> answer =
        manager_->GetResourceHandler(browser, frame, request);
    if (special_ && request->GetURL().ToString() == special_url_)
      return special_;
    return answer;
  }

 private:
  static std::string AddHtmlExtension(const std::string& url) {
    const size_t slash = url.rfind('/');
    if (url.find_first_of("?#") != std::string::npos ||
        url.find('.', slash) != std::string::npos || slash + 1 == url.size())
      return url;
    return url + ".html";
  }

  CefRefPtr<TestClient> recorder_;
  CefRefPtr<CefResourceManager> manager_;
  std::string special_url_;
  CefRefPtr<CefResourceHandler> special_;
  IMPLEMENT_REFCOUNTING(SchemeClient);
};

class SchemeServingTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::EnsureBrowserLayer());
    const std::string dir = folder_.path();
    ASSERT_TRUE(test_support::WriteFile(
        dir + "/page.html",
        "<html><head><title>Page</title></head><body>"
        "<img id=pic src=\"pic.svg\" onload=\"window.picLoaded=true\">"
        "<p id=text>served page</p></body></html>"));
    ASSERT_TRUE(test_support::WriteFile(
        dir + "/pic.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"3\" height=\"2\">"
        "<rect width=\"3\" height=\"2\" fill=\"red\"/></svg>"));
    ASSERT_TRUE(test_support::WriteFile(dir + "/data.json", "{\"n\":7}"));
    recorder_ = new TestClient();
    client_ = new SchemeClient(recorder_, dir);
  }

  void TearDown() override {
    // Null when SetUp stopped early or the test opened nothing.
    if (browser_) {
      // The recorder is passed because it, not the browser's client, hears the life span events.
      EXPECT_TRUE(test_support::CloseTestBrowser(browser_, recorder_));
    }
  }

  CefRefPtr<CefBrowser> Open(const std::string& url) {
    CefWindowInfo window_info;
    window_info.hidden = true;
    // Returns as soon as the browser exists, with the page still loading, so tests have to wait
    // before they look at it.
    browser_ = CefBrowserHost::CreateBrowserSync(
        window_info, client_, url, CefBrowserSettings(), nullptr, nullptr);
    return browser_;
  }

  bool WaitForUrl(const std::string& url, int timeout_ms = 20000) {
    return test_support::RunUntil(
        [&] {
          // Both parts are needed: during a navigation the old address stays until the new page
          // commits, and after that the new page may still be loading.
          return browser_->GetMainFrame()->GetURL().ToString() == url &&
                 !browser_->IsLoading();
        },
        timeout_ms);
  }

  // Declared first and so destroyed last: the files outlive the client that serves them.
  test_support::TempDir folder_;
  CefRefPtr<TestClient> recorder_;
  CefRefPtr<SchemeClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(SchemeServingTest, FilteredUrlLoadsTheFileUnderItsOwnAddress) {
  ASSERT_TRUE(Open("http://tests/page"));
  ASSERT_TRUE(test_support::WaitForScript(
      browser_, "document.getElementById('text') !== null"));
  // Results come back as JSON text, so a string keeps its quotes while a number such as 3 is plain
  // "3".
  EXPECT_EQ("\"served page\"",
            test_support::EvaluateInMainFrame(
                browser_, "document.getElementById('text').textContent")
                .value_or(""));
  EXPECT_EQ("http://tests/page", browser_->GetMainFrame()->GetURL().ToString());
  ASSERT_FALSE(recorder_->addresses.empty());
  EXPECT_EQ("http://tests/page", recorder_->addresses.back());
}

TEST_F(SchemeServingTest, ImageAndFetchInsideAServedPage) {
  ASSERT_TRUE(Open("http://tests/page.html"));
  ASSERT_TRUE(WaitForUrl("http://tests/page.html"));
  ASSERT_TRUE(
      test_support::WaitForScript(browser_, "window.picLoaded === true"));
  EXPECT_EQ("3", test_support::EvaluateInMainFrame(
                     browser_, "document.getElementById('pic').naturalWidth")
                     .value_or(""));
  // Relative names resolve against the served page, so both fetches go through the same client.
  // The closing 0 makes the script's result a plain number instead of a promise.
  test_support::EvaluateInMainFrame(
      browser_,
      "fetch('data.json').then(r => r.json()).then(j => window.n = j.n);"
      "fetch('missing.json').then(r => window.missing = r.status); 0");
  EXPECT_TRUE(test_support::WaitForScript(browser_, "window.n === 7"));
  // Nobody answers it: an empty 404, as from a server.
  EXPECT_TRUE(test_support::WaitForScript(browser_, "window.missing === 404"));
}

TEST_F(SchemeServingTest, PageOnTheServerNavigatesToTests) {
  test_support::FakeHttpServer server;
  server.Route("/start.html", test_support::Html("<p>start</p>"));
  ASSERT_TRUE(Open(server.url("/start.html")));
  ASSERT_TRUE(WaitForUrl(server.url("/start.html")));
  test_support::EvaluateInMainFrame(
      browser_, "location.href = 'http://tests/page.html'; 0");
  ASSERT_TRUE(WaitForUrl("http://tests/page.html"));
  EXPECT_TRUE(
      test_support::WaitForScript(browser_, "window.picLoaded === true"));
}

TEST_F(SchemeServingTest, LargeBodyStreamsWhileTheUiLoopRuns) {
  CefRefPtr<PatternHandler> big = new PatternHandler(kBigSize);
  std::atomic<int> ticks{0};
  // The handler is set up fully before it is registered and the browser opened, since its fields
  // are then read on other threads.
  big->ui_ticks = &ticks;
  client_->Serve("http://tests/big.txt", big);
  ASSERT_TRUE(Open("http://tests/page.html"));
  ASSERT_TRUE(WaitForUrl("http://tests/page.html"));

  bool ticking = true;
  // Reposts itself every 2 ms through a pointer to this local, so the variable must outlive the
  // last posted task. From here on the test uses EXPECT, as a failed ASSERT would return with a
  // task still pending.
  std::function<void()> tick = [&] {
    ++ticks;
    if (ticking)
      CefPostDelayedTask(
          TID_UI,
          base::BindOnce([](std::function<void()>* t) { (*t)(); }, &tick), 2);
  };
  tick();
  test_support::EvaluateInMainFrame(
      browser_,
      "fetch('big.txt').then(r => r.text()).then(t => {"
      "  window.bigLength = t.length;"
      "  window.bigTail = t.charCodeAt(t.length - 1); }); 0");
  EXPECT_TRUE(test_support::WaitForScript(
      browser_, "window.bigLength === " + std::to_string(kBigSize), 60000));
  // The last character is 'f', so the expected text is "102".
  EXPECT_EQ(std::to_string(static_cast<int>(PatternByte(kBigSize - 1))),
            test_support::EvaluateInMainFrame(browser_, "window.bigTail")
                .value_or(""));
  ticking = false;
  // The condition is never true, so the loop simply runs for 50 ms. That lets the last posted tick
  // run before the locals it uses go away.
  test_support::RunUntil([&] { return false; }, 50);
  // At 32 KiB or less a piece, 5 MiB takes at least 160 pieces.
  EXPECT_GT(big->reads.load(), 100);
  // The UI loop kept running tasks between the first and the last piece.
  EXPECT_GT(big->ticks_at_last.load(), big->ticks_at_first.load());
  EXPECT_TRUE(big->finished);
  EXPECT_FALSE(big->cancelled);
}

TEST_F(SchemeServingTest, NavigatingAwayMidStreamCancelsTheHandler) {
  CefRefPtr<PatternHandler> endless = new PatternHandler(-1);
  // A live stream's pace. The engine reads natively served bodies as fast
  // as they come, whether or not the page takes them in, and lays out all
  // of the text: at 32 KiB a piece, a loaded machine's page process had no
  // time left for the navigation away.
  endless->delay_ms = 10;
  endless->piece_size = 1024;
  client_->Serve("http://tests/endless.txt", endless);
  ASSERT_TRUE(Open("http://tests/endless.txt"));
  // Waits for a few pieces so that the navigation interrupts a body already flowing. WaitForUrl
  // would not do here, as the page goes on loading while the body lasts.
  ASSERT_TRUE(test_support::RunUntil([&] { return endless->reads > 3; }));
  browser_->GetMainFrame()->LoadURL("http://tests/page.html");
  EXPECT_TRUE(
      test_support::RunUntil([&] { return endless->cancelled.load(); }));
  EXPECT_TRUE(WaitForUrl("http://tests/page.html"));
}

TEST_F(SchemeServingTest, MissingPageLoadsAsNotFound) {
  ASSERT_TRUE(Open("http://tests/nothing.html"));
  ASSERT_TRUE(test_support::RunUntil(
      [&] { return !recorder_->load_end_statuses.empty(); }));
  EXPECT_EQ(404, recorder_->load_end_statuses.back());
}

}  // namespace
