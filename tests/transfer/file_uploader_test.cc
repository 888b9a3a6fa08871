// The recording upload protocol against a fake upload API on 127.0.0.1,
// with the API requests issued from a real browser's main frame and the
// steps on a task thread of their own: every result code and push, the
// requests in their order, and cancellation at each step.
#include "transfer/file_uploader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/cef_parser.h"
#include "include/cef_thread.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/fake_upload_api.h"
#include "tests/support/hang_up_server.h"
#include "tests/support/request_gate.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/temp_home.h"
#include "tests/support/thread_result.h"

namespace {

using client::browser::tavri::FileUploader;
using test_support::FakeHttpServer;
using test_support::FakeResponse;
using test_support::FakeUploadApi;
using test_support::RecordedRequest;
using test_support::RunUntil;

// One message from the uploader to the page, recorded on the task thread and read by the test on
// its own thread.
struct Push {
  std::string name;
  std::string params;  // JSON, keys in order
  // Found by comparing frame identifiers; a push without a frame counts as false.
  bool to_main_frame = false;
};

// The false keeps empty children in the copy, so nothing is lost from the text. Keys are written
// in alphabetical order, and the expected texts below therefore list code, fid, id and msg in that
// order.
std::string ToJson(CefRefPtr<CefDictionaryValue> dict) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetDictionary(dict->Copy(false));
  return CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
}

// Text that does not parse gives null. Each call builds a new dictionary, so changing one leaves
// others made from the same text untouched.
CefRefPtr<CefDictionaryValue> FromJson(const std::string& json) {
  CefRefPtr<CefValue> value = CefParseJSON(json, JSON_PARSER_RFC);
  return value ? value->GetDictionary() : nullptr;
}

class FileUploaderTest : public testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp at once and the later members stay null. TearDown still runs
    // after it, hence its checks.
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display for the browser layer";
    server_.Route("/page", test_support::Html("<p>classroom</p>"));
    FakeUploadApi::Route(server_);
    // Both settings lead to the same server and differ in the /test path prefix, so the path of a
    // request tells which of them was used.
    settings_ = std::make_unique<test_support::ScopedSettings>(
        std::map<std::string, std::string>{
            {"uploadApiHost", "http://" + server_.host()},
            {"uploadApiTestHost", "http://" + server_.host() + "/test"}});
    ASSERT_TRUE(settings_->loaded());
    client_ = new test_support::TestClient;
    browser_ = test_support::CreateTestBrowser(server_.url("/page"), client_);
    ASSERT_TRUE(browser_);
    // MakeUploader reads the main frame's identifier, so the frame has to exist before it is
    // called.
    ASSERT_TRUE(RunUntil([&] { return browser_->GetMainFrame() != nullptr; }));
    task_thread_ = CefThread::CreateThread("BrowserTaskThread");
    // A name with a space and letters outside ASCII, so that its encoding can be seen in the init
    // request.
    file_ = dir_.path() + "/回放 2024.mp4";
    ASSERT_TRUE(test_support::WriteFile(file_, "recorded bytes"));
    uploader_ = MakeUploader(false);
  }

  void TearDown() override {
    if (task_thread_) {
      if (uploader_) {
        // Shutdown is posted to the thread the uploader's steps run on. Stop then joins that
        // thread, and only afterwards are the uploader released and the browser closed.
        task_thread_->GetTaskRunner()->PostTask(CefCreateClosureTask(
            base::BindOnce(&FileUploader::Shutdown, uploader_)));
      }
      task_thread_->Stop();
    }
    uploader_ = nullptr;
    if (browser_)
      test_support::CloseTestBrowser(browser_, client_);
  }

  CefRefPtr<FileUploader> MakeUploader(bool test) {
    // The push runs on the task thread, where a frame's identifier may be
    // read but not the browser's frames.
    CefRefPtr<FileUploader> uploader = new FileUploader(
        browser_, task_thread_->GetTaskRunner(), test,
        base::BindRepeating(
            [](test_support::ThreadResults<Push>* pushes,
               std::string main_frame_id, CefRefPtr<CefFrame> frame,
               const std::string& name, CefRefPtr<CefDictionaryValue> params) {
              // Turned into text at once, so the record holds no CEF object and can be compared on
              // the test's thread.
              pushes->Add({name, ToJson(params),
                           frame && frame->GetIdentifier() == main_frame_id});
            },
            &pushes_, browser_->GetMainFrame()->GetIdentifier().ToString()));
    client::tavri::TavriCurl::Limits limits;
    // Short limits keep the cases in which a server falls silent brief. They are set before an
    // upload is posted to this uploader.
    limits.stall_timeout_s = 1;
    uploader->SetLimits(1000, limits);
    return uploader;
  }

  // The params "StartUploadFile" gets, as JSON.
  std::string StartParams(int id, const std::string& token = "tok en/1") {
    // The default token has a space and a slash, so it must appear as "tok%20en%2F1" in the
    // requests. The colon in the user number must stay as it is.
    CefRefPtr<CefDictionaryValue> params = CefDictionaryValue::Create();
    params->SetInt("id", id);
    params->SetString("room_id", "20240901");
    params->SetString("user_number", "u:7");
    params->SetString("token", token);
    params->SetString("file_path", file_);
    return ToJson(params);
  }

  void Start(const std::string& params_json) {
    // Returns at once; the outcome shows only in the requests and pushes. Start and Cancel go to
    // the same task runner, so they run in the order the test calls them.
    task_thread_->GetTaskRunner()->PostTask(CefCreateClosureTask(
        base::BindOnce(&FileUploader::Start, uploader_, FromJson(params_json),
                       browser_->GetMainFrame())));
  }
  void Cancel(int id) {
    task_thread_->GetTaskRunner()->PostTask(CefCreateClosureTask(
        base::BindOnce(&FileUploader::Cancel, uploader_, id)));
  }

  // The |count|th push, once it has come.
  std::optional<Push> WaitForPush(size_t count = 1) {
    // The count runs from the beginning of the test, not from the last wait: the second upload's
    // push is awaited with 2. Nothing is returned if it has not come within a minute.
    if (!RunUntil([&] { return pushes_.values().size() >= count; }, 60000))
      return std::nullopt;
    return pushes_.values()[count - 1];
  }

  // Matches the path without its query and keeps the order of arrival. Requests pile up over a
  // whole test, so tests with several rounds compare counts from before and after.
  std::vector<RecordedRequest> RequestsTo(const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& request : server_.requests()) {
      if (request.path == path)
        found.push_back(request);
    }
    return found;
  }

  FakeHttpServer server_;
  test_support::TempDir dir_;
  std::string file_;
  std::unique_ptr<test_support::ScopedSettings> settings_;
  CefRefPtr<test_support::TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefThread> task_thread_;
  // The uploader's callback holds a plain pointer to this, so it is declared ahead of the uploader
  // and destroyed after it.
  test_support::ThreadResults<Push> pushes_;
  CefRefPtr<FileUploader> uploader_;
};

TEST_F(FileUploaderTest, TheThreeStepsInOrderThenOnePush) {
  Start(StartParams(5));
  const auto push = WaitForPush();
  ASSERT_TRUE(push);
  EXPECT_EQ(push->name, "UploadFileComplete");
  EXPECT_EQ(push->params, R"({"code":0,"fid":"fid-1","id":5})");
  EXPECT_TRUE(push->to_main_frame);

  const auto requests = server_.requests();
  std::vector<std::string> targets;
  for (const RecordedRequest& request : requests) {
    // Loading the page and its icon also reaches this server and is no part of the upload.
    if (request.path != "/page" && request.path != "/favicon.ico")
      targets.push_back(request.method + " " + request.target);
  }
  // The file name and the token are encoded; room and user go as given.
  const std::vector<std::string> expected = {
      "GET /web/playback/uploadInit?room_id=20240901&user_number=u:7"
      "&file_name=%E5%9B%9E%E6%94%BE%202024.mp4&token=tok%20en%2F1",
      "POST /storage/fid-1?signature=s3cr3t",
      "GET /web/playback/uploadComplete?fid=fid-1&room_id=20240901"
      "&user_number=u:7&total_parts=1&token=tok%20en%2F1",
  };
  EXPECT_EQ(targets, expected);
  const auto stored = RequestsTo(FakeUploadApi::kStorage);
  // The body is 14 bytes long, the Content-Length expected below, and goes out as a single part,
  // matching total_parts=1 in the last request.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].body, "recorded bytes");
  for (const auto& [name, value] :
       std::vector<std::pair<std::string, std::string>>{
           {"Content-Length", "14"},
           {"Part-Number", "1"},
           {"Content-Type", "text/plain"}}) {
    auto it = stored[0].headers.find(name);
    ASSERT_NE(it, stored[0].headers.end()) << name;
    EXPECT_EQ(it->second, value);
  }

  // The same id may go again once it is done.
  Start(StartParams(5));
  const auto again = WaitForPush(2);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->params, R"({"code":0,"fid":"fid-1","id":5})");
  // A second body shows that the file was really sent again and the first result not merely
  // repeated.
  EXPECT_EQ(RequestsTo(FakeUploadApi::kStorage).size(), 2u);
}

TEST_F(FileUploaderTest, TheTestEnvironmentHasItsOwnHost) {
  FakeUploadApi::Route(server_, "/test");
  // Takes the place of the uploader made in SetUp, which has started nothing.
  uploader_ = MakeUploader(true);
  Start(StartParams(6));
  const auto push = WaitForPush();
  ASSERT_TRUE(push);
  EXPECT_EQ(push->params, R"({"code":0,"fid":"fid-1","id":6})");
  EXPECT_EQ(RequestsTo(std::string("/test") + FakeUploadApi::kInit).size(), 1u);
  EXPECT_EQ(RequestsTo(std::string("/test") + FakeUploadApi::kComplete).size(),
            1u);
  // The same path without the prefix stayed unused, so the normal host was not asked as well.
  EXPECT_TRUE(RequestsTo(FakeUploadApi::kInit).empty());
}

TEST_F(FileUploaderTest, RefusedStartsPushWhatIsWrong) {
  // Without an id the push has none to name. A missing token and an empty one are told apart by
  // -100 and -101, and both name the id.
  CefRefPtr<CefDictionaryValue> no_id = FromJson(StartParams(1));
  no_id->Remove("id");
  CefRefPtr<CefDictionaryValue> no_token = FromJson(StartParams(2));
  no_token->Remove("token");
  struct Case {
    std::string params;
    std::string push;
  } cases[] = {
      {ToJson(no_id), R"({"code":-100,"msg":"开始上传缺少参数id"})"},
      {ToJson(no_token), R"({"code":-100,"id":2,"msg":"开始上传缺少参数"})"},
      {StartParams(3, ""), R"({"code":-101,"id":3,"msg":"开始上传参数为空"})"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Start(cases[i].params);
    const auto push = WaitForPush(i + 1);
    ASSERT_TRUE(push);
    EXPECT_EQ(push->params, cases[i].push);
  }
  // The parameters are judged before a request goes out, so a refused start never reaches the
  // service.
  EXPECT_TRUE(RequestsTo(FakeUploadApi::kInit).empty());
}

TEST_F(FileUploaderTest, EveryFailingStepPushesItsCode) {
  // Holds the answers of the two cases that must run into a time limit, and is never opened in
  // this test.
  test_support::RequestGate silent;
  test_support::HangUpServer hang_up(64);
  const std::string init = FakeUploadApi::kInit;
  const std::string complete = FakeUploadApi::kComplete;
  const FakeResponse accepted = FakeUploadApi::InitAccepted(
      "fid-1", server_.url(FakeUploadApi::kStorage));
  // Each case replaces the answer of one path and leaves the others normal. In the failing cases
  // the push has an empty fid, even when init had already given one.
  struct Case {
    const char* name;
    std::string path;
    FakeHttpServer::Handler answer;
    std::string file;
    const char* push;
  } cases[] = {
      {"init never answers", init, silent.Hold(FakeResponse{200, "{}"}), file_,
       R"({"code":-200,"fid":"","id":1})"},
      {"init connection closed", init,
       [](const RecordedRequest&) {
         return FakeResponse{
             200, std::string(400, ' '), "application/json", {}, -1, 10};
       },
       file_, R"({"code":-200,"fid":"","id":1})"},
      {"init not JSON", init,
       [](const RecordedRequest&) {
         return FakeResponse{500, "oops"};
       },
       file_, R"({"code":-201,"fid":"","id":1})"},
      {"init not an object", init,
       [](const RecordedRequest&) {
         return FakeResponse{200, "[1,2]"};
       },
       file_, R"({"code":-202,"fid":"","id":1})"},
      {"init lacks data", init,
       [](const RecordedRequest&) {
         return FakeResponse{200, R"({"code":0})"};
       },
       file_, R"({"code":-203,"fid":"","id":1})"},
      {"init lacks the address", init,
       [](const RecordedRequest&) {
         // An answer with data but no upload address gives the same code as one without data.
         return FakeResponse{200, R"({"code":0,"data":{"fid":"f"}})"};
       },
       file_, R"({"code":-203,"fid":"","id":1})"},
      {"init refused", init,
       [](const RecordedRequest&) {
         // The empty data lacks the address too, yet -204 is expected: the service's refusal comes
         // before the check of the contents. Its message is not passed on.
         return FakeResponse{200,
                             R"({"code":1,"msg":"room closed","data":{}})"};
       },
       file_, R"({"code":-204,"fid":"","id":1})"},
      {"file gone", init, [=](const RecordedRequest&) { return accepted; },
       dir_.path() + "/gone.mp4", R"({"code":-301,"fid":"","id":1})"},
      {"storage hangs up", init,
       [hung_up_url = hang_up.url("/s")](const RecordedRequest&) {
         // The address is copied into the handler, which the server calls later.
         return FakeUploadApi::InitAccepted("fid-1", hung_up_url);
       },
       file_, R"({"code":-303,"fid":"","id":1})"},
      // The storage's status is not the client's to judge: the service
      // completes the upload.
      {"storage answers 500", FakeUploadApi::kStorage,
       [](const RecordedRequest&) {
         return FakeResponse{500, "disk"};
       },
       file_, R"({"code":0,"fid":"fid-1","id":1})"},
      {"complete never answers", complete, silent.Hold(FakeResponse{200, ""}),
       file_, R"({"code":-400,"fid":"","id":1})"},
  };
  size_t pushed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings back the normal answers before one is replaced, so a case does not inherit the answer
    // of the one before.
    FakeUploadApi::Route(server_);
    server_.Route(c.path, c.answer);
    CefRefPtr<CefDictionaryValue> params = FromJson(StartParams(1));
    params->SetString("file_path", c.file);
    Start(ToJson(params));
    const auto push = WaitForPush(++pushed);
    ASSERT_TRUE(push);
    EXPECT_EQ(push->params, c.push);
  }
  // Each failure pushed once and let the id go.
  EXPECT_EQ(pushes_.values().size(), std::size(cases));
}

TEST_F(FileUploaderTest, AnIdInProgressIsNotStartedTwice) {
  test_support::RequestGate gate;
  server_.Route(FakeUploadApi::kInit,
                gate.Hold(FakeUploadApi::InitAccepted(
                    "fid-1", server_.url(FakeUploadApi::kStorage))));
  Start(StartParams(8));
  // Once the first init request is held at the server, id 8 is certainly in progress when it is
  // started again.
  ASSERT_TRUE(RunUntil([&] { return gate.waiting() == 1; }));
  Start(StartParams(8));
  Start(StartParams(9));  // another id goes on
  // The repeated start of 8 was posted before that of 9, so it has been dealt with by the time the
  // request for 9 is waiting.
  ASSERT_TRUE(RunUntil([&] { return gate.waiting() == 2; }));
  gate.Open();
  ASSERT_TRUE(WaitForPush(2));
  std::vector<std::string> params;
  for (const Push& push : pushes_.values())
    params.push_back(push.params);
  // The two uploads run side by side and may finish in either order, so the pushes are sorted
  // before they are compared.
  std::sort(params.begin(), params.end());
  EXPECT_EQ(params,
            (std::vector<std::string>{R"({"code":0,"fid":"fid-1","id":8})",
                                      R"({"code":0,"fid":"fid-1","id":9})"}));
  // Counts the init requests of the whole test: one for 8 and one for 9, none for the repeated
  // start.
  EXPECT_EQ(gate.arrived(), 2);
}

TEST_F(FileUploaderTest, CancelAtAnyStepSendsUploadCancelAndPushesNothing) {
  // Large enough to be in flight when it is cancelled.
  ASSERT_TRUE(test_support::WriteFile(
      file_, test_support::GeneratedBody(32 * 1024 * 1024)));
  // Keeps the 32 MB bodies from being stored in the server's records; this test only counts those
  // requests.
  server_.SetRecordedBodyLimit(0);
  struct Case {
    const char* name;
    std::string held_path;
    const char* cancel_fid;
  } cases[] = {
      {"before init answered", FakeUploadApi::kInit, ""},
      {"during the transfer", FakeUploadApi::kStorage, "fid-1"},
      {"before complete answered", FakeUploadApi::kComplete, "fid-1"},
  };
  // Each round takes a new id, 21 to 23, so a late push can be traced to its run. Id 99 is kept
  // for the upload that follows each cancellation.
  int id = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    FakeUploadApi::Route(server_);
    test_support::RequestGate gate;
    // The other two steps are held by delaying their answer. The transfer has to be stopped while
    // its body is still arriving, so it is held from the body observer.
    if (c.held_path == FakeUploadApi::kStorage) {
      // The storage stops reading the body after its first bytes.
      FakeHttpServer::Handler wait = gate.Hold(FakeResponse{});
      // Only the first piece of a body finds this false and waits; later pieces pass. It is shared
      // because the observer lives on in the server and may be copied.
      auto held = std::make_shared<std::atomic<bool>>(false);
      server_.ObserveBodies([held, wait](const std::string&, int64_t) {
        if (!held->exchange(true))
          wait(RecordedRequest{});
        return true;
      });
    } else {
      server_.ObserveBodies(nullptr);
      FakeResponse answer =
          c.held_path == FakeUploadApi::kInit
              ? FakeUploadApi::InitAccepted(
                    "fid-1", server_.url(FakeUploadApi::kStorage))
              : FakeResponse{200, "{}"};
      server_.Route(c.held_path, gate.Hold(answer));
    }
    // Both counts are taken before the round starts, since the server's list still has the
    // requests of earlier rounds.
    const size_t cancels = RequestsTo(FakeUploadApi::kCancel).size();
    const size_t stored = RequestsTo(FakeUploadApi::kStorage).size();
    Start(StartParams(id));
    // Cancelling only once the request is held fixes the step at which it happens; otherwise the
    // upload might not have got there yet.
    ASSERT_TRUE(RunUntil([&] { return gate.waiting() == 1; }));
    Cancel(id);
    ASSERT_TRUE(RunUntil(
        [&] { return RequestsTo(FakeUploadApi::kCancel).size() > cancels; }));
    const RecordedRequest cancel = RequestsTo(FakeUploadApi::kCancel).back();
    // Before init has answered there is no fid to name, so the parameter is sent empty. In the
    // later steps it is the one init gave.
    EXPECT_EQ(cancel.target,
              std::string("/web/playback/uploadCancel?room_id=20240901"
                          "&user_number=u:7&fid=") +
                  c.cancel_fid + "&token=tok%20en%2F1");
    // Opened only after the cancel request has arrived, so the held answer reaches a run that is
    // already cancelled.
    gate.Open();
    // Answers that still come for the cancelled run start nothing and push
    // nothing: an upload after it is the next to push.
    server_.ObserveBodies(nullptr);
    FakeUploadApi::Route(server_);
    Start(StartParams(99));
    const auto push = WaitForPush(pushes_.values().size() + 1);
    ASSERT_TRUE(push);
    EXPECT_EQ(push->params, R"({"code":0,"fid":"fid-1","id":99})");
    for (const Push& earlier : pushes_.values()) {
      // The quote before id keeps the search from matching inside "fid". In the first round it
      // looks for "id":21.
      EXPECT_EQ(earlier.params.find("\"id\":" + std::to_string(id)),
                std::string::npos)
          << earlier.params;
    }
    if (c.held_path == FakeUploadApi::kInit) {
      // Only id 99's body reached the storage.
      EXPECT_EQ(RequestsTo(FakeUploadApi::kStorage).size(), stored + 1);
    }
  }
}

}  // namespace
