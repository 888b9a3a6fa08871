// The query bridge end to end: window.cefQuery in a page's main frame and in
// a cross-origin sub-frame, through the web-process extension, to a
// CefMessageRouterBrowserSide handler and back.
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

// Records the queries that pages send and checks replies, cancellations and pending counts from
// both ends. The fixture registers one RecordingHandler with a browser-side router and gives that
// router to the client; Open then loads a page whose sub-frame sends queries of its own before a
// test adds more. The stored callback lets a test answer a pending query later, after finding it
// by its request text. Page scripts push results into window.got, which the tests poll, and a
// final echo query often shows that nothing else was still on its way.
struct SeenQuery {
  std::string frame_id;
  bool main_frame = false;
  std::string request;
  bool persistent = false;
  int64_t query_id = 0;
  CefRefPtr<CefMessageRouterBrowserSide::Callback> callback;
};

// Takes every query. "echo:x" is answered with "x" at once, "fail" with
// Failure(7, "nope"); anything else stays pending for the test.
class RecordingHandler : public CefMessageRouterBrowserSide::Handler {
 public:
  bool OnQuery(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      int64_t query_id,
      const CefString& request,
      bool persistent,
      CefRefPtr<CefMessageRouterBrowserSide::Callback> callback) override {
    const std::string text = request.ToString();
    // Stored before any answer goes out, so the entry exists by the time the page sees a reply.
    queries.push_back({frame->GetIdentifier().ToString(), frame->IsMain(), text,
                       persistent, query_id, callback});
    if (text.starts_with("echo:"))
      callback->Success(text.substr(5));
    else if (text == "fail")
      callback->Failure(7, "nope");
    // True claims the query even when nothing was answered, which leaves the stored callback free
    // to reply later.
    return true;
  }
  void OnQueryCanceled(CefRefPtr<CefBrowser> browser,
                       CefRefPtr<CefFrame> frame,
                       int64_t query_id) override {
    canceled.push_back(query_id);
  }

  // Gives the first match, or null. The pointer lies inside queries, so another query arriving can
  // make the vector grow and leave it dangling: copy out what is needed before the message loop
  // runs again.
  const SeenQuery* Find(const std::string& request) const {
    for (const SeenQuery& query : queries) {
      if (query.request == request)
        return &query;
    }
    return nullptr;
  }
  bool Canceled(int64_t query_id) const {
    for (int64_t id : canceled) {
      if (id == query_id)
        return true;
    }
    return false;
  }

  std::vector<SeenQuery> queries;
  std::vector<int64_t> canceled;
};

using test_support::RouterTestClient;

class QueryBridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::EnsureBrowserLayer());
    router_ = CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
    // The router keeps a plain pointer here, so handler_ stays owned by the fixture and TearDown
    // has to take it out again.
    router_->AddHandler(&handler_, false);
    client_ = new RouterTestClient(router_);
    // The sub-frame comes from another port: another origin.
    other_.Route("/frame.html",
                 Html("<script>"
                      "cefQuery({request: 'id:' + __solvendaProbe.frameId()});"
                      "cefQuery({request: 'echo:from-frame', onSuccess: r =>"
                      "  cefQuery({request: 'frame-got:' + r})});"
                      "</script>"));
    server_.Route("/main.html",
                  Html("<iframe src='" + other_.url("/frame.html") +
                       "'></iframe><script>window.got = [];</script>"));
    server_.Route("/other.html", Html("<p>other</p>"));
  }

  void TearDown() override {
    // The browser is null when a test failed before Open. Closing is forced and waited for, so
    // that the client has seen the end before the router loses its handler.
    if (browser_ && browser_->IsValid()) {
      browser_->GetHost()->CloseBrowser(true);
      test_support::RunUntil([&] { return client_->closed; });
    }
    if (router_)
      router_->RemoveHandler(&handler_);
  }

  // True only after the sub-frame's whole chain: it sends its id, sends "echo:from-frame", and on
  // the reply sends "frame-got:from-frame". A test therefore starts with these three queries
  // already recorded, two of them unanswered.
  bool Open(const std::string& url) {
    CefWindowInfo window_info;
    window_info.width = 640;
    window_info.height = 480;
    window_info.hidden = true;
    browser_ = CefBrowserHost::CreateBrowserSync(
        window_info, client_, url, CefBrowserSettings(), nullptr, nullptr);
    return browser_ && test_support::RunUntil([&] {
             return handler_.Find("frame-got:from-frame") != nullptr;
           });
  }

  // Runs |script| in the main frame; true when it did not throw.
  bool Run(const std::string& script) {
    // Scripts passed here end in "; 0", so the result is a plain number whatever the calls before
    // it return.
    return test_support::EvaluateInMainFrame(browser_, script).has_value();
  }

  test_support::FakeHttpServer server_;
  test_support::FakeHttpServer other_;
  RecordingHandler handler_;
  CefRefPtr<CefMessageRouterBrowserSide> router_;
  CefRefPtr<RouterTestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(QueryBridgeTest, QueriesOfBothFramesCarryTheirFrameAndGetReplies) {
  ASSERT_TRUE(Open(server_.url("/main.html")));
  // The cross-origin frame: its query names the frame the extension knows.
  const SeenQuery* frame_query = handler_.Find("echo:from-frame");
  ASSERT_TRUE(frame_query);
  EXPECT_FALSE(frame_query->main_frame);
  // Guards against the loop passing merely because no id query was recorded.
  bool id_seen = false;
  for (const SeenQuery& query : handler_.queries) {
    if (query.request.starts_with("id:")) {
      id_seen = true;
      EXPECT_EQ(query.request, "id:" + frame_query->frame_id);
    }
  }
  EXPECT_TRUE(id_seen);
  EXPECT_NE(frame_query->frame_id,
            browser_->GetMainFrame()->GetIdentifier().ToString());

  // The main frame: success and failure reach their callbacks.
  ASSERT_TRUE(Run(
      "cefQuery({request: 'echo:hello', onSuccess: r => got.push('ok:' + r)});"
      "cefQuery({request: 'fail', onFailure: (c, m) =>"
      "  got.push('fail:' + c + ':' + m)}); 0"));
  ASSERT_TRUE(test_support::WaitForScript(browser_, "got.length == 2"));
  // Sorted because the test does not rely on which of the two replies comes first.
  EXPECT_EQ(test_support::EvaluateInMainFrame(browser_, "got.sort()"),
            "[\"fail:7:nope\",\"ok:hello\"]");
  const SeenQuery* main_query = handler_.Find("echo:hello");
  ASSERT_TRUE(main_query);
  EXPECT_TRUE(main_query->main_frame);
  EXPECT_EQ(main_query->frame_id,
            browser_->GetMainFrame()->GetIdentifier().ToString());
}

TEST_F(QueryBridgeTest, BigRequestsAndRepliesTravelWhole) {
  ASSERT_TRUE(Open(server_.url("/main.html")));
  // The request is 1048581 characters, five of them "echo:"; the reply drops those and leaves
  // 1048576. The page keeps just the length, so the big text need not travel through the
  // evaluation as well.
  ASSERT_TRUE(
      Run("cefQuery({request: 'echo:' + 'x'.repeat(1 << 20),"
          "  onSuccess: r => got.push(r.length)}); 0"));
  ASSERT_TRUE(test_support::WaitForScript(browser_, "got.length == 1"));
  EXPECT_EQ(test_support::EvaluateInMainFrame(browser_, "got[0]"), "1048576");
}

TEST_F(QueryBridgeTest, PersistentQueryGetsEveryReplyUntilItFails) {
  ASSERT_TRUE(Open(server_.url("/main.html")));
  ASSERT_TRUE(
      Run("cefQuery({request: 'watch', persistent: true,"
          "  onSuccess: r => got.push(r),"
          "  onFailure: (c, m) => got.push('end:' + c)}); 0"));
  ASSERT_TRUE(test_support::RunUntil([&] { return handler_.Find("watch"); }));
  const SeenQuery* query = handler_.Find("watch");
  EXPECT_TRUE(query->persistent);
  // Success leaves a persistent query open, so one callback can deliver all three; the Failure
  // after them is what ends it.
  for (const char* reply : {"a", "b", "c"})
    query->callback->Success(reply);
  query->callback->Failure(3, "over");
  // A reply after the end goes nowhere.
  query->callback->Success("late");
  // With >= an unwanted extra entry does not stall the wait; the exact comparison at the end
  // reports it instead.
  ASSERT_TRUE(test_support::WaitForScript(browser_, "got.length >= 4"));
  // One more round trip, so that a late reply would have arrived by now.
  ASSERT_TRUE(
      Run("cefQuery({request: 'echo:sync',"
          "  onSuccess: r => got.push(r)}); 0"));
  ASSERT_TRUE(test_support::WaitForScript(browser_, "got.length >= 5"));
  EXPECT_EQ(test_support::EvaluateInMainFrame(browser_, "got"),
            "[\"a\",\"b\",\"c\",\"end:3\",\"sync\"]");
}

TEST_F(QueryBridgeTest, PageCancelEndsTheQueryOnTheBrowserSide) {
  ASSERT_TRUE(Open(server_.url("/main.html")));
  ASSERT_TRUE(
      Run("window.pending = cefQuery({request: 'wait',"
          "  onSuccess: r => got.push(r)}); 0"));
  ASSERT_TRUE(test_support::RunUntil([&] { return handler_.Find("wait"); }));
  // Copied out now, since the entry may move when later queries are recorded.
  const int64_t id = handler_.Find("wait")->query_id;
  // Not 1 but 3: the sub-frame's "id:" and "frame-got:" queries are never answered and count as
  // well. Hence the check for one fewer, here 2, rather than for zero.
  const int pending = router_->GetPendingCount(browser_, nullptr);
  ASSERT_TRUE(Run("cefQueryCancel(pending); 0"));
  ASSERT_TRUE(test_support::RunUntil([&] { return handler_.Canceled(id); }));
  EXPECT_EQ(router_->GetPendingCount(browser_, nullptr), pending - 1);
  // Cancelling again, or an id that was never issued, does nothing.
  ASSERT_TRUE(Run("cefQueryCancel(pending); cefQueryCancel(123456); 0"));
  ASSERT_TRUE(
      Run("cefQuery({request: 'echo:sync', onSuccess: r =>"
          "  got.push(r)}); 0"));
  // This echo was sent after the repeated cancels, so once its reply is here a second cancellation
  // would have been recorded too.
  ASSERT_TRUE(test_support::WaitForScript(browser_, "got.length == 1"));
  EXPECT_EQ(handler_.canceled.size(), 1u);
  EXPECT_EQ(test_support::EvaluateInMainFrame(browser_, "got"), "[\"sync\"]");
}

TEST_F(QueryBridgeTest, InvalidArgumentsThrowAndSendNothing) {
  ASSERT_TRUE(Open(server_.url("/main.html")));
  // Taken after Open, so it includes the sub-frame's three queries; the final count may grow by
  // the one valid echo alone.
  const size_t before = handler_.queries.size();
  EXPECT_EQ(test_support::EvaluateInMainFrame(
                browser_,
                "[() => cefQuery(), () => cefQuery(5),"
                " () => cefQuery({request: 1}), () => cefQueryCancel('x')]"
                ".map(f => { try { f(); return 'none'; }"
                " catch (e) { return e.name; } })"),
            "[\"TypeError\",\"TypeError\",\"TypeError\",\"TypeError\"]");
  // The functions cannot be replaced by the page.
  EXPECT_EQ(test_support::EvaluateInMainFrame(
                browser_, "window.cefQuery = null; typeof cefQuery"),
            "\"function\"");
  ASSERT_TRUE(
      Run("cefQuery({request: 'echo:after', onSuccess: r =>"
          "  got.push(r)}); 0"));
  ASSERT_TRUE(test_support::WaitForScript(browser_, "got.length == 1"));
  EXPECT_EQ(handler_.queries.size(), before + 1);
}

TEST_F(QueryBridgeTest, NavigationAndProcessDeathCancelPendingQueries) {
  ASSERT_TRUE(Open(server_.url("/main.html")));
  ASSERT_TRUE(Run("cefQuery({request: 'before-navigation'}); 0"));
  ASSERT_TRUE(test_support::RunUntil(
      [&] { return handler_.Find("before-navigation"); }));
  // Kept as a number because the reloaded page's sub-frame sends its queries again and the vector
  // grows.
  const int64_t navigated = handler_.Find("before-navigation")->query_id;
  browser_->GetMainFrame()->LoadURL(server_.url("/main.html?again"));
  ASSERT_TRUE(
      test_support::RunUntil([&] { return handler_.Canceled(navigated); }));

  ASSERT_TRUE(
      test_support::WaitForScript(browser_, "window.got !== undefined"));
  ASSERT_TRUE(Run("cefQuery({request: 'before-kill'}); 0"));
  ASSERT_TRUE(
      test_support::RunUntil([&] { return handler_.Find("before-kill"); }));
  const int64_t killed = handler_.Find("before-kill")->query_id;
  CefTerminateWebProcessForTesting(browser_);
  ASSERT_TRUE(
      test_support::RunUntil([&] { return client_->terminations > 0; }));
  // Checked without another wait: the cancellation has to be in place by the time the client
  // counts the termination.
  EXPECT_TRUE(handler_.Canceled(killed));
  // Zero this time, so the sub-frame's unanswered queries must have gone as well, not just the
  // main frame's.
  EXPECT_EQ(router_->GetPendingCount(browser_, nullptr), 0);
}

}  // namespace
