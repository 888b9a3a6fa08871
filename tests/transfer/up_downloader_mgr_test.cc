// API requests through the browser's network stack, issued from a real
// browser's main frame against the fake service on 127.0.0.1, and the one
// libcurl download an owner may run at a time.
#include "transfer/up_downloader_mgr.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/cef_thread.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/request_gate.h"
#include "tests/support/temp_home.h"
#include "tests/support/thread_result.h"

namespace {

using client::tavri::UpDownloaderMgr;
using test_support::FakeHttpServer;
using test_support::FakeResponse;
using test_support::RunUntil;

// A copy of one callback's arguments, together with whether it ran on the UI thread.
struct Answer {
  cef_urlrequest_status_t status = UR_UNKNOWN;
  std::string result;
  std::string error;
  bool on_ui_thread = false;
};
using Answers = test_support::ThreadResults<Answer>;

// The thread is asked for here, inside the callback, because the test reads the answer later from
// its own thread.
void Record(Answers* answers,
            cef_urlrequest_status_t status,
            const CefString& result,
            const CefString& error) {
  answers->Add(
      {status, result.ToString(), error.ToString(), CefCurrentlyOn(TID_UI)});
}

// A once-callback can run a single time, so each request needs a new one. It holds a raw pointer,
// so answers must outlive the request.
client::tavri::CompletionCallback RecordInto(Answers* answers) {
  return base::BindOnce(&Record, answers);
}

// Runs the UI loop until |answers| has one; that one.
std::optional<Answer> WaitOnUi(const Answers& answers) {
  // Runs the UI loop instead of blocking: these answers are delivered on this very thread, so a
  // plain wait would keep them from ever arriving. After 60 s without one the result is empty.
  if (!RunUntil([&] { return !answers.values().empty(); }, 60000))
    return std::nullopt;
  return answers.values().front();
}

// An absent header and an empty one both give an empty string, which is enough for comparisons
// with a non-empty value.
std::string Header(const test_support::RecordedRequest& request,
                   const std::string& name) {
  auto it = request.headers.find(name);
  return it == request.headers.end() ? "" : it->second;
}

class UpDownloaderMgrTest : public testing::Test {
 protected:
  // Leaves a browser with a main frame and a manager built on it. When there is no display the
  // skip returns early and browser_ stays null, which TearDown has to allow for.
  void SetUp() override {
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display for the browser layer";
    server_.Route("/page", test_support::Html("<p>page</p>"));
    client_ = new test_support::TestClient;
    browser_ = test_support::CreateTestBrowser(server_.url("/page"), client_);
    ASSERT_TRUE(browser_);
    // Requests are issued from the main frame; without this wait they could fail with "main frame
    // is null".
    ASSERT_TRUE(RunUntil([&] { return browser_->GetMainFrame() != nullptr; }));
    manager_ = new UpDownloaderMgr(browser_, TID_UI);
  }
  void TearDown() override {
    // The manager was built on the browser, so it is let go before the browser is closed.
    manager_ = nullptr;
    // Null when SetUp skipped or failed early, or when a test has closed the browser itself.
    if (browser_)
      test_support::CloseTestBrowser(browser_, client_);
  }

  FakeHttpServer server_;
  CefRefPtr<test_support::TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<UpDownloaderMgr> manager_;
};

TEST_F(UpDownloaderMgrTest, AGetFromAnotherThreadRunsOnTheUiThread) {
  server_.Route("/api/init", FakeResponse{200, R"({"code":0})"});
  server_.Route("/api/missing", FakeResponse{404, "not here"});
  CefRefPtr<CefThread> task_thread = CefThread::CreateThread("task");
  for (const char* path : {"/api/init", "/api/missing"}) {
    SCOPED_TRACE(path);
    Answers answers;
    // Binding manager_ as a reference-counted pointer keeps the manager alive until the task has
    // run on the other thread.
    task_thread->GetTaskRunner()->PostTask(CefCreateClosureTask(base::BindOnce(
        &UpDownloaderMgr::NewGetReq, manager_,
        CefString(server_.url(path) + "?room_id=1"), RecordInto(&answers))));
    const auto answer = WaitOnUi(answers);
    ASSERT_TRUE(answer);
    // The HTTP status is the service's business: the body is the answer.
    EXPECT_EQ(answer->status, UR_SUCCESS);
    EXPECT_EQ(answer->result,
              std::string(path) == "/api/init" ? R"({"code":0})" : "not here");
    EXPECT_EQ(answer->error, "");
    EXPECT_TRUE(answer->on_ui_thread);
    const auto request = server_.requests().back();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, path);
    EXPECT_EQ(request.query, "room_id=1");
    // The JSON content type is sent with a GET as well, although it has no body.
    EXPECT_EQ(Header(request, "Content-Type"), "application/json");
  }
  task_thread->Stop();
}

TEST_F(UpDownloaderMgrTest, APostSendsItsJsonBody) {
  server_.Route("/api/conf", FakeResponse{200, "conf"});
  Answers answers;
  // The non-ASCII key and value would expose a change of encoding in the exact body comparison
  // below.
  const std::string body = R"({"deviceId":"d-1","名":"值"})";
  manager_->NewPostReq(server_.url("/api/conf"), body, RecordInto(&answers));
  const auto answer = WaitOnUi(answers);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, UR_SUCCESS);
  EXPECT_EQ(answer->result, "conf");
  const auto request = server_.requests().back();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, body);
  EXPECT_EQ(Header(request, "Content-Type"), "application/json");
}

// Each way of failing has its own number in the message: -102 for a refused connection, -100 for
// an answer that is cut off, -7 for the time limit. The status is UR_FAILED in all of them, even
// where a 200 had already begun.
TEST_F(UpDownloaderMgrTest, FailuresReportTheirErrorNumber) {
  test_support::RequestGate silent;
  server_.Route("/api/silent", silent.Hold(FakeResponse{200, "late"}));
  // The service goes away after the first bytes of its answer.
  server_.Route(
      "/api/cut-json",
      FakeResponse{200, std::string(500, ' '), "application/json", {}, -1, 10});
  server_.Route(
      "/api/cut-text",
      FakeResponse{200, std::string(500, ' '), "text/plain", {}, -1, 10});
  // Breaks off at 200000 of 300000 bytes, against 10 of 500 above, so a failure late in a long
  // body is covered too.
  server_.Route(
      "/api/cut-late",
      FakeResponse{
          200, std::string(300000, 'x'), "text/plain", {}, -1, 200000});
  std::string refused;
  {
    // The server ends with the block, so its kept address refuses connections.
    FakeHttpServer gone;
    refused = gone.url("/api/init");
  }
  // Applies to all five cases, but it is there for the silent one, which would otherwise wait for
  // the manager's own limit.
  manager_->set_request_timeout_ms(500);
  struct Case {
    std::string url;
    const char* error;
  } cases[] = {
      {refused, "Download failed, error code:-102"},
      {server_.url("/api/cut-json"), "Download failed, error code:-100"},
      {server_.url("/api/cut-text"), "Download failed, error code:-100"},
      {server_.url("/api/cut-late"), "Download failed, error code:-100"},
      // Given up at the time limit, not waited for.
      {server_.url("/api/silent"), "Download failed, error code:-7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // A new object for each case, since WaitOnUi returns the first answer it finds.
    Answers answers;
    manager_->NewGetReq(c.url, RecordInto(&answers));
    const auto answer = WaitOnUi(answers);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, UR_FAILED);
    EXPECT_EQ(answer->error, c.error);
  }
}

TEST_F(UpDownloaderMgrTest, WithoutAMainFrameBothKindsReportAtOnce) {
  ASSERT_TRUE(test_support::CloseTestBrowser(browser_, client_));
  // Keeps the closed browser object alive so that it can be handed to a manager; clearing browser_
  // next stops TearDown from closing it a second time.
  CefRefPtr<CefBrowser> closed = browser_;
  browser_ = nullptr;
  // Two ways to have no main frame: a browser that has been closed, and no browser at all.
  for (const CefRefPtr<CefBrowser>& browser :
       {closed, CefRefPtr<CefBrowser>()}) {
    CefRefPtr<UpDownloaderMgr> manager = new UpDownloaderMgr(browser, TID_UI);
    Answers get;
    Answers post;
    manager->NewGetReq(server_.url("/api/init"), RecordInto(&get));
    manager->NewPostReq(server_.url("/api/conf"), "{}", RecordInto(&post));
    // Reported before the calls return.
    for (const Answers* answers : {&get, &post}) {
      // Read without running the UI loop, so an answer that was only posted for later would fail
      // here.
      ASSERT_EQ(answers->values().size(), 1u);
      EXPECT_EQ(answers->values()[0].status, UR_FAILED);
      EXPECT_EQ(answers->values()[0].error, "main frame is null");
    }
  }
  // At most one, because SetUp loads the page and neither API call may reach the server.
  EXPECT_TRUE(server_.requests().size() <= 1u);  // the page only
}

// Follows one manager through a running download, a refused second one, a replacement after the
// first has finished, and a stop in the middle.
TEST_F(UpDownloaderMgrTest, OneCurlDownloadAtATime) {
  test_support::RequestGate gate;
  server_.Route("/pkg/client.zip", gate.Hold(FakeResponse{200, "zip"}));
  server_.Route("/pkg/patch.zip", FakeResponse{200, "patch"});
  test_support::TempDir dir;

  Answers first;
  manager_->NewCurlDownloadFile(server_.url("/pkg/client.zip"), dir.path(),
                                RecordInto(&first));
  // The first download must have reached the server before the second is tried, or there might be
  // nothing running to refuse it.
  ASSERT_TRUE(gate.WaitForWaiting(1));
  Answers refused;
  manager_->NewCurlDownloadFile(server_.url("/pkg/patch.zip"), dir.path(),
                                RecordInto(&refused));
  ASSERT_EQ(refused.values().size(), 1u);
  EXPECT_EQ(refused.values()[0].status, UR_FAILED);
  EXPECT_EQ(refused.values()[0].error, "Another downloading is running");

  gate.Open();
  // A blocking wait works here, unlike for API requests, because the callback comes on the
  // download thread and needs no UI loop.
  auto done = first.Wait();
  ASSERT_TRUE(done);
  EXPECT_EQ(done->status, UR_SUCCESS);
  // The result is the path of the saved file: the target folder plus the last part of the URL.
  EXPECT_EQ(done->result, dir.path() + "/client.zip");
  EXPECT_FALSE(done->on_ui_thread);  // the download thread's

  // Once the first has finished, a new one replaces it.
  Answers second;
  // Started as soon as the first answer is in, so a download must already count as finished by the
  // time it reports.
  manager_->NewCurlDownloadFile(server_.url("/pkg/patch.zip"), dir.path(),
                                RecordInto(&second));
  done = second.Wait();
  ASSERT_TRUE(done);
  EXPECT_EQ(done->status, UR_SUCCESS);
  EXPECT_EQ(test_support::ReadFile(dir.path() + "/patch.zip"), "patch");

  // Cleaning stops a running one: no answer, no file.
  test_support::RequestGate held;
  server_.Route("/pkg/late.zip", held.Hold(FakeResponse{200, "late"}));
  Answers stopped;
  manager_->NewCurlDownloadFile(server_.url("/pkg/late.zip"), dir.path(),
                                RecordInto(&stopped));
  ASSERT_TRUE(held.WaitForWaiting(1));
  // The gate is still closed, so this has to abort the transfer and cannot wait for the server's
  // answer. The checks follow without a wait, so nothing may be reported after it returns.
  manager_->CleanDownloading();
  EXPECT_TRUE(stopped.values().empty());
  EXPECT_TRUE(test_support::ReadFile(dir.path() + "/late.zip").empty());
}

}  // namespace
