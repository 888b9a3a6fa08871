// The browser side of the query bridge, driven with the process messages the
// web-process extension sends, against fake browsers and frames that record
// what the router sends back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "include/base/cef_callback.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_request.h"
#include "include/cef_task.h"
#include "include/cef_urlrequest.h"
#include "include/cef_values.h"
#include "include/wrapper/cef_message_router.h"
#include "src/ipc/router_messages.h"

namespace {

using Callback = CefMessageRouterBrowserSide::Callback;
using Handler = CefMessageRouterBrowserSide::Handler;
using testing::ElementsAre;
using testing::IsEmpty;

// Only its identity matters to these tests. Everything else gives a fixed answer, null where an
// object is asked for, so nothing can be reached through this browser; frames are handed to the
// router directly.
class FakeBrowser : public CefBrowser {
 public:
  explicit FakeBrowser(int id) : id_(id) {}

  bool IsValid() override { return true; }
  CefRefPtr<CefBrowserHost> GetHost() override { return nullptr; }
  bool CanGoBack() override { return false; }
  void GoBack() override {}
  bool CanGoForward() override { return false; }
  void GoForward() override {}
  bool IsLoading() override { return false; }
  void Reload() override {}
  void ReloadIgnoreCache() override {}
  void StopLoad() override {}
  int GetIdentifier() override { return id_; }
  // Compares identifiers and not addresses, so two fakes with the same number would count as one
  // browser. Tests that need a second browser give it the number 2.
  bool IsSame(CefRefPtr<CefBrowser> that) override {
    return that && that->GetIdentifier() == id_;
  }
  bool IsPopup() override { return false; }
  bool HasDocument() override { return true; }
  CefRefPtr<CefFrame> GetMainFrame() override { return nullptr; }
  CefRefPtr<CefFrame> GetFocusedFrame() override { return nullptr; }
  CefRefPtr<CefFrame> GetFrameByIdentifier(const CefString&) override {
    return nullptr;
  }
  CefRefPtr<CefFrame> GetFrameByName(const CefString&) override {
    return nullptr;
  }
  size_t GetFrameCount() override { return 0; }
  void GetFrameIdentifiers(IdentifierList&) override {}
  void GetFrameNames(std::vector<CefString>&) override {}

 private:
  const int id_;

  IMPLEMENT_REFCOUNTING(FakeBrowser);
};

// What the router sent to a frame, as text ("Response 7 ok 0 pong",
// "Done 7"), and the thread it was sent on.
struct Sent {
  std::string text;
  std::thread::id thread;
};

// The argument count is checked before anything is read by position, so a message of another shape
// becomes "Unexpected" plus its name and fails the comparison in a readable way. The arguments 3,
// false, -1 and a text give "Response 3 fail -1" and that text.
std::string Describe(CefRefPtr<CefProcessMessage> message) {
  const std::string name = message->GetName().ToString();
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  if (name == ipc::router::kResponseMessage && args->GetSize() == 4) {
    return "Response " + std::to_string(args->GetInt(0)) +
           (args->GetBool(1) ? " ok " : " fail ") +
           std::to_string(args->GetInt(2)) + " " +
           args->GetString(3).ToString();
  }
  if (name == ipc::router::kDoneMessage && args->GetSize() == 1)
    return "Done " + std::to_string(args->GetInt(0));
  return "Unexpected " + name;
}

// Keeps what it is sent, in order, for the tests to compare. References run from child to parent
// to browser and never back, so they form no cycle and the fakes are freed when a test drops them.
class FakeFrame : public CefFrame {
 public:
  FakeFrame(CefRefPtr<FakeBrowser> browser,
            const std::string& id,
            CefRefPtr<FakeFrame> parent)
      : browser_(browser), id_(id), parent_(parent) {}

  // Tells nobody; the router can find out only by asking IsValid. SendProcessMessage goes on
  // recording, so a message sent to a dead frame would still be seen.
  void Invalidate() { valid_ = false; }
  const std::vector<Sent>& sent() const { return sent_; }
  std::vector<std::string> texts() const {
    std::vector<std::string> texts;
    for (const Sent& sent : sent_)
      texts.push_back(sent.text);
    return texts;
  }

  bool IsValid() override { return valid_; }
  void Undo() override {}
  void Redo() override {}
  void Cut() override {}
  void Copy() override {}
  void Paste() override {}
  void SelectAll() override {}
  void LoadURL(const CefString&) override {}
  void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
  // The parent alone decides this: a frame made with a null parent is a main frame.
  bool IsMain() override { return !parent_; }
  bool IsFocused() override { return false; }
  CefString GetName() override { return id_; }
  CefString GetIdentifier() override { return id_; }
  CefRefPtr<CefFrame> GetParent() override { return parent_.get(); }
  CefString GetURL() override { return "http://tests/"; }
  CefString GetCommittedURL() override { return "http://tests/"; }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_.get(); }
  CefRefPtr<CefURLRequest> CreateURLRequest(
      CefRefPtr<CefRequest>,
      CefRefPtr<CefURLRequestClient>) override {
    return nullptr;
  }
  void SendProcessMessage(CefProcessId target,
                          CefRefPtr<CefProcessMessage> message) override {
    EXPECT_EQ(target, PID_RENDERER);
    // Turned into text at once, together with the sending thread. The vector has no lock, so sends
    // must not overlap; the thread id lets a test prove where they ran.
    sent_.push_back({Describe(message), std::this_thread::get_id()});
  }

 private:
  CefRefPtr<FakeBrowser> browser_;
  const std::string id_;
  CefRefPtr<FakeFrame> parent_;
  bool valid_ = true;
  std::vector<Sent> sent_;

  IMPLEMENT_REFCOUNTING(FakeFrame);
};

// Records what it is asked; takes a query when |accept| says so.
class RecordingHandler : public Handler {
 public:
  // Keeping an entry keeps its callback alive, and with it the query answerable. Clearing the list
  // lets the callbacks go, which ends open queries as canceled.
  struct Query {
    CefRefPtr<CefBrowser> browser;
    CefRefPtr<CefFrame> frame;
    int64_t id;
    std::string request;
    bool persistent;
    CefRefPtr<Callback> callback;
  };

  // The log is not owned and may be null. Several handlers can share one, which shows the order
  // they were asked in.
  RecordingHandler(std::string name, std::vector<std::string>* log = nullptr)
      : name_(std::move(name)), log_(log) {}

  // Decides from the request text whether OnQuery takes a query. Unless a test replaces it, each
  // query is taken.
  std::function<bool(const std::string& request)> accept =
      [](const std::string&) { return true; };
  std::vector<Query> queries;
  // The router's query ids in the order the cancellations came, not the ids the page uses.
  std::vector<int64_t> canceled;

  bool OnQuery(CefRefPtr<CefBrowser> browser,
               CefRefPtr<CefFrame> frame,
               int64_t query_id,
               const CefString& request,
               bool persistent,
               CefRefPtr<Callback> callback) override {
    if (log_)
      log_->push_back(name_);
    // Recorded before accept decides, so declined queries are in the list too and count when a
    // test picks one by index.
    queries.push_back(
        {browser, frame, query_id, request.ToString(), persistent, callback});
    return accept(request.ToString());
  }
  void OnQueryCanceled(CefRefPtr<CefBrowser>,
                       CefRefPtr<CefFrame>,
                       int64_t query_id) override {
    canceled.push_back(query_id);
  }

  CefRefPtr<Callback> callback(size_t index) const {
    // at() throws for an index that is not there, so a query that never arrived cannot be read by
    // mistake.
    return queries.at(index).callback;
  }

 private:
  const std::string name_;
  std::vector<std::string>* const log_;
};

// Number, order and types of the arguments are the contract with the router: page id as int,
// request as string, persistent as bool. Anything else is dropped as malformed.
CefRefPtr<CefProcessMessage> QueryMessage(int page_id,
                                          const std::string& request,
                                          bool persistent) {
  CefRefPtr<CefProcessMessage> message =
      CefProcessMessage::Create(ipc::router::kQueryMessage);
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  args->SetInt(0, page_id);
  args->SetString(1, request);
  args->SetBool(2, persistent);
  return message;
}

// Carries just the page's id; the frame the message comes through completes the key of the query.
CefRefPtr<CefProcessMessage> CancelMessage(int page_id) {
  CefRefPtr<CefProcessMessage> message =
      CefProcessMessage::Create(ipc::router::kCancelMessage);
  message->GetArgumentList()->SetInt(0, page_id);
  return message;
}

class MessageRouterTest : public testing::Test {
 protected:
  void TearDown() override {
    // Callbacks the handlers still hold post their "canceled" answer when
    // released; let those run while this test's router is still here.
    handler_.queries.clear();
    Pump();
  }

  // Runs every UI task posted so far (from this thread, or from threads
  // that have been joined).
  static void Pump() {
    // The marker task is queued behind those already posted, so once it has run, they have run as
    // well. The bound on rounds turns a lost task into a failed test where an open loop would
    // hang.
    bool reached = false;
    CefPostTask(TID_UI, base::OnceClosure([&reached] { reached = true; }));
    for (int round = 0; round < 100000 && !reached; ++round)
      CefDoMessageLoopWork();
    ASSERT_TRUE(reached);
  }

  // The result says that the router consumed the message, not that a handler took the query: a
  // reused page id also gives true.
  bool Query(CefRefPtr<FakeFrame> frame,
             int page_id,
             const std::string& request,
             bool persistent = false) {
    return router_->OnProcessMessageReceived(
        frame->GetBrowser(), frame.get(), PID_RENDERER,
        QueryMessage(page_id, request, persistent));
  }
  bool Cancel(CefRefPtr<FakeFrame> frame, int page_id) {
    return router_->OnProcessMessageReceived(
        frame->GetBrowser(), frame.get(), PID_RENDERER, CancelMessage(page_id));
  }

  // Each test gets its own router, so router ids start at 1 and can be predicted from the order of
  // the queries.
  CefRefPtr<CefMessageRouterBrowserSide> router_ =
      CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
  // Members are initialized in the order they are declared, so the browser must stand before its
  // frames, and main_ before sub_, which takes it as parent.
  CefRefPtr<FakeBrowser> browser_ = new FakeBrowser(1);
  CefRefPtr<FakeFrame> main_ = new FakeFrame(browser_, "main", nullptr);
  CefRefPtr<FakeFrame> sub_ = new FakeFrame(browser_, "sub", main_);
  RecordingHandler handler_{"handler"};
};

TEST_F(MessageRouterTest, QueryReachesHandlerWithItsOriginAndIsAnswered) {
  ASSERT_TRUE(router_->AddHandler(&handler_, false));
  // The same handler is refused a second time, even for a different position.
  EXPECT_FALSE(router_->AddHandler(&handler_, true));

  // Both frames use page id 7. Page ids need to be unique only inside a frame; the router's ids 1
  // and 2 tell the queries apart.
  EXPECT_TRUE(Query(sub_, 7, "ping"));
  EXPECT_TRUE(Query(main_, 7, "watch", /*persistent=*/true));

  ASSERT_EQ(handler_.queries.size(), 2u);
  const RecordingHandler::Query& first = handler_.queries[0];
  EXPECT_EQ(first.browser.get(), browser_.get());
  EXPECT_EQ(first.frame.get(), sub_.get());
  EXPECT_EQ(first.id, 1);
  EXPECT_EQ(first.request, "ping");
  EXPECT_FALSE(first.persistent);
  const RecordingHandler::Query& second = handler_.queries[1];
  EXPECT_EQ(second.frame.get(), main_.get());
  EXPECT_EQ(second.id, 2);
  EXPECT_EQ(second.request, "watch");
  EXPECT_TRUE(second.persistent);
  EXPECT_EQ(router_->GetPendingCount(nullptr, nullptr), 2);

  first.callback->Success("pong");
  second.callback->Success("tick");
  Pump();
  EXPECT_THAT(sub_->texts(), ElementsAre("Response 7 ok 0 pong"));
  EXPECT_THAT(main_->texts(), ElementsAre("Response 7 ok 0 tick"));
  // The answer closed the one-time query, while the persistent one stays open after its success.
  // Null for both filters counts everything.
  EXPECT_EQ(router_->GetPendingCount(nullptr, nullptr), 1);
}

TEST_F(MessageRouterTest, HandlersAreAskedInOrderAndFirstGoesInFront) {
  // Declared before the handlers that point to it, so it outlives them.
  std::vector<std::string> log;
  RecordingHandler back("back", &log);
  RecordingHandler middle("middle", &log);
  RecordingHandler front("front", &log);
  back.accept = [](const std::string& request) { return request == "b"; };
  middle.accept = [](const std::string& request) { return request == "m"; };
  front.accept = [](const std::string&) { return false; };
  router_->AddHandler(&middle, false);
  router_->AddHandler(&back, false);
  // The other two were appended, so the order becomes front, middle, back. Request "b" passes
  // through all three, while "m" stops at middle and never gets to back.
  router_->AddHandler(&front, true);

  Query(main_, 1, "b");
  EXPECT_THAT(log, ElementsAre("front", "middle", "back"));
  log.clear();
  Query(main_, 2, "m");
  EXPECT_THAT(log, ElementsAre("front", "middle"));

  // A handler that declined has a dead callback; only the taker's counts.
  front.callback(0)->Success("from front");
  // Entry 0 of middle is the declined "b". The "m" it did take is entry 1 and is never answered,
  // hence its count of 1 below.
  middle.callback(0)->Success("from middle");
  back.callback(0)->Success("from back");
  Pump();
  EXPECT_THAT(main_->texts(), ElementsAre("Response 1 ok 0 from back"));
  EXPECT_EQ(router_->GetPendingCount(nullptr, &middle), 1);
  EXPECT_EQ(router_->GetPendingCount(nullptr, &back), 0);
  EXPECT_EQ(router_->GetPendingCount(nullptr, &front), 0);

  // These handlers are locals and the router, which is given plain pointers to them, lives on
  // until the fixture ends, so they have to be taken out first.
  router_->RemoveHandler(&middle);
  router_->RemoveHandler(&back);
  router_->RemoveHandler(&front);
}

TEST_F(MessageRouterTest, QueryNobodyTakesFailsAsUnhandled) {
  // First with no handler at all, then with one that declines; the page cannot tell the two apart.
  // The texts are read without Pump, so the router has to send these failures during the call
  // itself.
  Query(main_, 3, "alone");
  handler_.accept = [](const std::string&) { return false; };
  router_->AddHandler(&handler_, false);
  Query(main_, 4, "declined");

  EXPECT_THAT(main_->texts(),
              ElementsAre("Response 3 fail -1 Unhandled request",
                          "Response 4 fail -1 Unhandled request"));
  EXPECT_EQ(router_->GetPendingCount(nullptr, nullptr), 0);
}

TEST_F(MessageRouterTest, NonPersistentQueryIsAnsweredOnlyOnce) {
  router_->AddHandler(&handler_, false);
  Query(main_, 1, "a");
  Query(main_, 2, "b");

  // The first answer closes a query, be it success or failure. Of these five calls, one for each
  // query gets through.
  handler_.callback(0)->Success("first");
  handler_.callback(0)->Success("second");
  handler_.callback(0)->Failure(9, "third");
  handler_.callback(1)->Failure(5, "broken");
  handler_.callback(1)->Success("after failure");
  Pump();

  EXPECT_THAT(main_->texts(),
              ElementsAre("Response 1 ok 0 first", "Response 2 fail 5 broken"));
  EXPECT_EQ(router_->GetPendingCount(nullptr, nullptr), 0);
}

TEST_F(MessageRouterTest, PersistentQueryAnswersUntilFailureEndsIt) {
  router_->AddHandler(&handler_, false);
  Query(main_, 1, "watch", /*persistent=*/true);
  CefRefPtr<Callback> callback = handler_.callback(0);

  for (const char* tick : {"1", "2", "3"})
    callback->Success(tick);
  Pump();
  EXPECT_EQ(router_->GetPendingCount(browser_, &handler_), 1);

  // For a persistent query a failure is the answer that ends it; both calls after it are dropped.
  callback->Failure(2, "stopped");
  callback->Success("late");
  callback->Failure(3, "late");
  Pump();
  EXPECT_THAT(main_->texts(),
              ElementsAre("Response 1 ok 0 1", "Response 1 ok 0 2",
                          "Response 1 ok 0 3", "Response 1 fail 2 stopped"));
  EXPECT_EQ(router_->GetPendingCount(nullptr, nullptr), 0);
  // The handler ended the query itself, so it is not told of a cancellation.
  EXPECT_THAT(handler_.canceled, IsEmpty());
}

TEST_F(MessageRouterTest, CancelFromPageEndsQueryAndDropsLaterAnswers) {
  router_->AddHandler(&handler_, false);
  Query(main_, 1, "watch", /*persistent=*/true);
  Query(sub_, 1, "same page id, other frame");

  // Page id 1 is open in both frames. The cancel comes through main_, so just its query may end,
  // and the one from sub_ must still be answerable.
  EXPECT_TRUE(Cancel(main_, 1));
  EXPECT_THAT(handler_.canceled, ElementsAre(1));
  // An id the frame does not have open is consumed and changes nothing.
  EXPECT_TRUE(Cancel(main_, 1));
  EXPECT_TRUE(Cancel(main_, 99));
  EXPECT_THAT(handler_.canceled, ElementsAre(1));

  handler_.callback(0)->Success("too late");
  handler_.callback(1)->Success("still open");
  Pump();
  // The page cancelled it itself, so no done message goes back.
  EXPECT_THAT(main_->texts(), IsEmpty());
  EXPECT_THAT(sub_->texts(), ElementsAre("Response 1 ok 0 still open"));
}

TEST_F(MessageRouterTest, NavigationCancelsTheQueriesOfTheDocumentsItReplaces) {
  // The tree is main_ with the children sub_ and sibling, and nested inside sub_. Each page id
  // equals the router id here, so both lists below use the same numbers.
  CefRefPtr<FakeFrame> nested = new FakeFrame(browser_, "nested", sub_);
  CefRefPtr<FakeFrame> sibling = new FakeFrame(browser_, "sibling", main_);
  router_->AddHandler(&handler_, false);
  Query(main_, 1, "main", true);
  Query(sub_, 2, "sub", true);
  Query(nested, 3, "nested");
  Query(sibling, 4, "sibling");

  // Replacing the document in sub_ also takes nested away, which lives inside it. main_ and
  // sibling stay as they are.
  router_->OnBeforeBrowse(browser_, sub_);
  EXPECT_THAT(handler_.canceled, ElementsAre(2, 3));
  EXPECT_THAT(sub_->texts(), ElementsAre("Done 2"));
  EXPECT_THAT(nested->texts(), ElementsAre("Done 3"));
  EXPECT_THAT(main_->texts(), IsEmpty());
  EXPECT_THAT(sibling->texts(), IsEmpty());
  EXPECT_EQ(router_->GetPendingCount(browser_, nullptr), 2);

  router_->OnBeforeBrowse(browser_, main_);
  // 2 and 3 ended in the first navigation and are not reported again; the second adds just 1 and
  // 4.
  EXPECT_THAT(handler_.canceled, ElementsAre(2, 3, 1, 4));
  EXPECT_THAT(main_->texts(), ElementsAre("Done 1"));
  EXPECT_THAT(sibling->texts(), ElementsAre("Done 4"));
  EXPECT_EQ(router_->GetPendingCount(nullptr, nullptr), 0);

  for (size_t i = 0; i < handler_.queries.size(); ++i)
    handler_.callback(i)->Success("after navigation");
  Pump();
  EXPECT_THAT(main_->texts(), ElementsAre("Done 1"));
  EXPECT_THAT(nested->texts(), ElementsAre("Done 3"));
}

TEST_F(MessageRouterTest, BrowserEndCancelsItsQueriesWithoutSending) {
  using Hook = void (CefMessageRouterBrowserSide::*)(CefRefPtr<CefBrowser>);
  // Both hooks have the same signature and must have the same effect, so one body runs them
  // through a member pointer.
  const struct {
    const char* name;
    Hook hook;
  } kCases[] = {
      {"render process terminated",
       &CefMessageRouterBrowserSide::OnRenderProcessTerminated},
      {"before close", &CefMessageRouterBrowserSide::OnBeforeClose},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.name);
    // A router for each case starts the ids at 1 again, and the fixture's handler is not involved.
    CefRefPtr<CefMessageRouterBrowserSide> router =
        CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
    RecordingHandler handler("handler");
    router->AddHandler(&handler, false);
    CefRefPtr<FakeBrowser> other_browser = new FakeBrowser(2);
    CefRefPtr<FakeFrame> other = new FakeFrame(other_browser, "main", nullptr);
    CefRefPtr<FakeFrame> main = new FakeFrame(browser_, "main", nullptr);
    CefRefPtr<FakeFrame> sub = new FakeFrame(browser_, "sub", main);
    for (const auto& frame : {main, sub, other}) {
      router->OnProcessMessageReceived(frame->GetBrowser(), frame.get(),
                                       PID_RENDERER,
                                       QueryMessage(1, "q", true));
    }

    (router.get()->*test_case.hook)(browser_);
    // main and sub hold ids 1 and 2. The query from the other browser has id 3 and the callback at
    // index 2, and stays open.
    EXPECT_THAT(handler.canceled, ElementsAre(1, 2));
    EXPECT_EQ(router->GetPendingCount(browser_, nullptr), 0);
    EXPECT_EQ(router->GetPendingCount(other_browser, nullptr), 1);
    handler.callback(0)->Success("gone");
    handler.callback(2)->Success("alive");
    Pump();
    // Unlike after a navigation, not even a "Done" goes out, and the late answer is dropped as
    // well.
    EXPECT_THAT(main->texts(), IsEmpty());
    EXPECT_THAT(sub->texts(), IsEmpty());
    EXPECT_THAT(other->texts(), ElementsAre("Response 1 ok 0 alive"));
    router->RemoveHandler(&handler);
  }
}

TEST_F(MessageRouterTest, RemoveHandlerCancelsItsQueriesAndStopsAskingIt) {
  RecordingHandler other("other");
  // The handler asked first takes just "h"; "o" falls through to other, which takes whatever it is
  // asked.
  handler_.accept = [](const std::string& request) { return request == "h"; };
  router_->AddHandler(&handler_, false);
  router_->AddHandler(&other, false);
  Query(main_, 1, "h", true);
  Query(sub_, 2, "o");
  Query(sub_, 3, "h");

  EXPECT_TRUE(router_->RemoveHandler(&handler_));
  EXPECT_FALSE(router_->RemoveHandler(&handler_));
  EXPECT_THAT(handler_.canceled, ElementsAre(1, 3));
  EXPECT_THAT(main_->texts(), ElementsAre("Done 1"));
  EXPECT_THAT(sub_->texts(), ElementsAre("Done 3"));
  EXPECT_EQ(router_->GetPendingCount(nullptr, &other), 1);

  handler_.callback(0)->Success("removed");
  Query(main_, 4, "h");
  Pump();
  // Three and not two, because the declined "o" was recorded as well. The last "h" did not come
  // here any more but went to other, as its second query.
  EXPECT_EQ(handler_.queries.size(), 3u);
  ASSERT_EQ(other.queries.size(), 2u);
  EXPECT_EQ(other.queries[1].request, "h");
  EXPECT_THAT(main_->texts(), ElementsAre("Done 1"));
  router_->RemoveHandler(&other);
}

TEST_F(MessageRouterTest,
       PendingCountAndCancelPendingFilterByBrowserAndHandler) {
  CefRefPtr<FakeBrowser> browser2 = new FakeBrowser(2);
  CefRefPtr<FakeFrame> frame2 = new FakeFrame(browser2, "main", nullptr);
  RecordingHandler other("other");
  handler_.accept = [](const std::string& request) { return request == "h"; };
  router_->AddHandler(&handler_, false);
  router_->AddHandler(&other, false);
  // Browser 1: two for handler_, one for other; browser 2: one each.
  Query(main_, 1, "h");
  Query(sub_, 2, "h");
  Query(main_, 3, "o");
  Query(frame2, 1, "h");
  Query(frame2, 2, "o");

  // Null on either side means no filter there. The counts follow from the five queries: two "h"
  // and one "o" in the first browser, one of each in the second.
  const struct {
    CefRefPtr<CefBrowser> browser;
    Handler* handler;
    int count;
  } kCounts[] = {
      {nullptr, nullptr, 5},    {browser_, nullptr, 3}, {browser2, nullptr, 2},
      {nullptr, &handler_, 3},  {nullptr, &other, 2},   {browser_, &other, 1},
      {browser2, &handler_, 1},
  };
  for (const auto& expected : kCounts) {
    EXPECT_EQ(router_->GetPendingCount(expected.browser, expected.handler),
              expected.count);
  }

  // Router ids follow the order of asking: 1 to 3 belong to browser_, 4 and 5 to browser2, and of
  // these 3 and 5 are held by other. This call matches 4 alone.
  router_->CancelPending(browser2, &handler_);
  EXPECT_THAT(handler_.canceled, ElementsAre(4));
  EXPECT_THAT(frame2->texts(), ElementsAre("Done 1"));
  router_->CancelPending(nullptr, &other);
  EXPECT_THAT(other.canceled, ElementsAre(3, 5));
  EXPECT_THAT(frame2->texts(), ElementsAre("Done 1", "Done 2"));
  EXPECT_EQ(router_->GetPendingCount(nullptr, nullptr), 2);
  router_->CancelPending(nullptr, nullptr);
  EXPECT_THAT(handler_.canceled, ElementsAre(4, 1, 2));
  // "Done" carries page ids, while canceled lists router ids. Query 3 went with the handler other,
  // and 1 with the final call that has no filter.
  EXPECT_THAT(main_->texts(), ElementsAre("Done 3", "Done 1"));
  EXPECT_EQ(router_->GetPendingCount(nullptr, nullptr), 0);
  router_->RemoveHandler(&other);
}

TEST_F(MessageRouterTest, AnswersFromAnotherThreadArriveOnUiThreadInOrder) {
  router_->AddHandler(&handler_, false);
  Query(main_, 1, "stream", /*persistent=*/true);
  CefRefPtr<Callback> callback = handler_.callback(0);

  constexpr int kAnswers = 50;
  // The lambda holds its own reference to the callback, so it stays alive for as long as the
  // thread uses it.
  std::thread worker([callback] {
    for (int i = 0; i < kAnswers; ++i)
      callback->Success(std::to_string(i));
    callback->Failure(1, "end");
  });
  // Joining first means that each answer is posted before Pump adds its marker behind them.
  // Otherwise the marker could run while answers were still to come.
  worker.join();
  Pump();

  const std::vector<Sent>& sent = main_->sent();
  ASSERT_EQ(sent.size(), kAnswers + 1u);
  for (int i = 0; i < kAnswers; ++i) {
    EXPECT_EQ(sent[i].text, "Response 1 ok 0 " + std::to_string(i));
    // Pump runs the UI tasks on this thread, so a message sent straight from the worker would
    // carry another id.
    EXPECT_EQ(sent[i].thread, std::this_thread::get_id());
  }
  EXPECT_EQ(sent.back().text, "Response 1 fail 1 end");
  EXPECT_EQ(router_->GetPendingCount(nullptr, nullptr), 0);
}

TEST_F(MessageRouterTest, AnswerToFrameThatIsGoneIsDropped) {
  router_->AddHandler(&handler_, false);
  Query(sub_, 1, "once");
  Query(sub_, 2, "watch", /*persistent=*/true);
  // The frame goes while both queries are open, with no navigation or close reported to the
  // router, so it can notice only when it tries to answer.
  sub_->Invalidate();

  handler_.callback(0)->Success("nobody listens");
  handler_.callback(1)->Success("nobody listens");
  Pump();
  EXPECT_THAT(sub_->texts(), IsEmpty());
  // The persistent query could never reach its page again: it ends, and
  // its handler hears so; the answered one simply ends.
  EXPECT_THAT(handler_.canceled, ElementsAre(2));
  EXPECT_EQ(router_->GetPendingCount(nullptr, nullptr), 0);
}

TEST_F(MessageRouterTest, ReleasedCallbackEndsQueryAsCanceled) {
  // The handler takes the query but keeps no callback.
  class ForgetfulHandler : public Handler {
    bool OnQuery(CefRefPtr<CefBrowser>,
                 CefRefPtr<CefFrame>,
                 int64_t,
                 const CefString&,
                 bool,
                 CefRefPtr<Callback>) override {
      // The query is taken, but the reference to the callback goes with the argument, so nobody
      // can answer later. Its release must then answer in the handler's place.
      return true;
    }
  } forgetful;
  router_->AddHandler(&forgetful, false);
  Query(main_, 1, "once");
  Query(main_, 2, "watch", /*persistent=*/true);
  Pump();

  // One-time and persistent queries end alike, with code -1, so the page is not left waiting.
  EXPECT_THAT(main_->texts(), ElementsAre("Response 1 fail -1 Query canceled",
                                          "Response 2 fail -1 Query canceled"));
  EXPECT_EQ(router_->GetPendingCount(nullptr, nullptr), 0);
  router_->RemoveHandler(&forgetful);
}

TEST_F(MessageRouterTest, AnswerGivenInsideOnQueryReachesThePage) {
  class EagerHandler : public Handler {
    bool OnQuery(CefRefPtr<CefBrowser>,
                 CefRefPtr<CefFrame>,
                 int64_t,
                 const CefString& request,
                 bool,
                 CefRefPtr<Callback> callback) override {
      // The answer is given before the return value has said that the query is taken, so the
      // router must already be able to match it to query 5.
      callback->Success("echo " + request.ToString());
      return true;
    }
  } eager;
  router_->AddHandler(&eager, false);
  Query(main_, 5, "hi");
  Pump();

  EXPECT_THAT(main_->texts(), ElementsAre("Response 5 ok 0 echo hi"));
  EXPECT_EQ(router_->GetPendingCount(nullptr, nullptr), 0);
  router_->RemoveHandler(&eager);
}

TEST_F(MessageRouterTest, AnswerAfterRouterIsGoneIsHarmless) {
  router_->AddHandler(&handler_, false);
  Query(main_, 1, "watch", /*persistent=*/true);
  CefRefPtr<Callback> callback = handler_.callback(0);
  // Drops the handler's copy, so that callback is the last reference the test holds.
  handler_.queries.clear();
  router_ = nullptr;

  callback->Success("late");
  // Releasing an unanswered callback would cancel its query. Like the late success, this must find
  // the router gone and do nothing.
  callback = nullptr;
  Pump();
  EXPECT_THAT(main_->texts(), IsEmpty());
}

TEST_F(MessageRouterTest, MalformedRouterMessagesAreConsumedAndDropped) {
  router_->AddHandler(&handler_, false);
  using Fill = std::function<void(CefRefPtr<CefListValue>)>;
  // A row differs from a good message in one respect: arguments missing, one of the wrong type, or
  // one too many. fill writes the arguments after the message has been created.
  const struct {
    const char* name;
    const char* message;
    Fill fill;
  } kCases[] = {
      {"query without arguments", ipc::router::kQueryMessage,
       [](CefRefPtr<CefListValue>) {}},
      {"query id as text", ipc::router::kQueryMessage,
       [](CefRefPtr<CefListValue> args) {
         args->SetString(0, "1");
         args->SetString(1, "r");
         args->SetBool(2, false);
       }},
      {"persistent as int", ipc::router::kQueryMessage,
       [](CefRefPtr<CefListValue> args) {
         args->SetInt(0, 1);
         args->SetString(1, "r");
         args->SetInt(2, 1);
       }},
      {"query with extra argument", ipc::router::kQueryMessage,
       [](CefRefPtr<CefListValue> args) {
         args->SetInt(0, 1);
         args->SetString(1, "r");
         args->SetBool(2, false);
         args->SetInt(3, 0);
       }},
      {"cancel id as double", ipc::router::kCancelMessage,
       [](CefRefPtr<CefListValue> args) { args->SetDouble(0, 1); }},
  };
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.name);
    CefRefPtr<CefProcessMessage> message =
        CefProcessMessage::Create(test_case.message);
    test_case.fill(message->GetArgumentList());
    // True although the content is bad: the name belongs to the router, so the message is not
    // passed on to the client.
    EXPECT_TRUE(router_->OnProcessMessageReceived(browser_, main_.get(),
                                                  PID_RENDERER, message));
  }

  // The router's names from the wrong side, without a frame, or as shared
  // memory are consumed too.
  EXPECT_TRUE(router_->OnProcessMessageReceived(
      browser_, main_.get(), PID_BROWSER, QueryMessage(1, "r", false)));
  EXPECT_TRUE(router_->OnProcessMessageReceived(browser_, nullptr, PID_RENDERER,
                                                QueryMessage(1, "r", false)));
  // A shared memory message has the query's name but bytes in place of an argument list, so the
  // name alone must not lead the router to read arguments.
  CefRefPtr<CefSharedProcessMessageBuilder> builder =
      CefSharedProcessMessageBuilder::Create(ipc::router::kQueryMessage, 8);
  ASSERT_TRUE(builder);
  // Gives the memory defined content before the message is built.
  std::memset(builder->Memory(), 0, builder->Size());
  EXPECT_TRUE(router_->OnProcessMessageReceived(
      browser_, main_.get(), PID_RENDERER, builder->Build()));
  // Other messages are left to the client.
  EXPECT_FALSE(router_->OnProcessMessageReceived(
      browser_, main_.get(), PID_RENDERER,
      CefProcessMessage::Create("Other.Message")));

  EXPECT_THAT(handler_.queries, IsEmpty());
  EXPECT_THAT(main_->texts(), IsEmpty());
  EXPECT_EQ(router_->GetPendingCount(nullptr, nullptr), 0);
}

TEST_F(MessageRouterTest, PageIdStillOpenInTheFrameIsNotTakenTwice) {
  router_->AddHandler(&handler_, false);
  EXPECT_TRUE(Query(main_, 1, "first", true));
  // Consumed but not passed on: with two open queries under one id in a frame, an answer could not
  // be matched to either.
  EXPECT_TRUE(Query(main_, 1, "reused"));
  ASSERT_EQ(handler_.queries.size(), 1u);

  // Once the first has ended, the id is free again.
  handler_.callback(0)->Failure(1, "done");
  Pump();
  EXPECT_TRUE(Query(main_, 1, "again"));
  ASSERT_EQ(handler_.queries.size(), 2u);
  EXPECT_EQ(handler_.queries[1].request, "again");
}

}  // namespace
