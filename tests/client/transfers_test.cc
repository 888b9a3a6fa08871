// Transfers in the running client, as the classroom page uses them, against
// a fake service on 127.0.0.1. Recording uploads: "StartUploadFile" and
// "CancelUploadFile" through the bridge, every result code of the protocol
// pushed to the page as "UploadFileComplete", and a cancelled upload that
// tells the service and pushes nothing. Study materials:
// "StartDownloadStudyMaterials" through the real folder chooser, ten
// downloads at a time and one "StudyMaterialsCallback" push, the refusals,
// the failures and "StopDownloadStudyMaterials"; closing the window while a
// batch runs leaves it to the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "include/cef_parser.h"
#include "include/cef_testing.h"
#include "include/views/cef_views_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/client_harness.h"
#include "tests/support/fake_upload_api.h"
#include "tests/support/hang_up_server.h"
#include "tests/support/page_queries.h"
#include "tests/support/request_gate.h"
#include "tests/support/scoped_tmpfs.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using test_support::ClientHarness;
using test_support::FakeHttpServer;
using test_support::FakeResponse;
using test_support::FakeUploadApi;
using test_support::JsString;
using test_support::RecordedRequest;

constexpr char kOk[] = "{\"code\":0,\"data\":\"\"}";
constexpr int kCloseButton = 8;
// The study-material pushes the page got, each params as JSON, in order.
constexpr char kMaterialPushesScript[] =
    "JSON.stringify(pushes.filter(p => p.funcName === "
    "'StudyMaterialsCallback').map(p => JSON.stringify(p.params)))";
// Every push the page got, as "name params", sorted.
constexpr char kPushesScript[] =
    "JSON.stringify(pushes.map(p => p.funcName + ' ' + "
    "JSON.stringify(p.params)).sort())";

bool Now() {
  return true;
}

// The value of |key| in the query of a request's target, as sent.
std::string QueryValue(const RecordedRequest& request, const std::string& key) {
  const std::string& target = request.target;
  for (size_t at = target.find('?'); at != std::string::npos;
       at = target.find('&', at + 1)) {
    const std::string pair =
        target.substr(at + 1, target.find('&', at + 1) - at - 1);
    if (pair.rfind(key + "=", 0) == 0)
      return pair.substr(key.size() + 1);
  }
  return {};
}

// The list kPushesScript answered (a JSON text of a JSON text).
std::vector<std::string> PushList(const std::string& answer) {
  std::vector<std::string> pushes;
  CefRefPtr<CefValue> text = CefParseJSON(answer, JSON_PARSER_RFC);
  if (!text || text->GetType() != VTYPE_STRING)
    return pushes;
  CefRefPtr<CefValue> list = CefParseJSON(text->GetString(), JSON_PARSER_RFC);
  if (!list || !list->GetList())
    return pushes;
  for (size_t i = 0; i < list->GetList()->GetSize(); ++i)
    pushes.push_back(list->GetList()->GetString(i).ToString());
  return pushes;
}

// A study-material push: "code error_msg" and its "fail_urls" as
// "errorCode fileUrl fileName", sorted (failures come in the order they
// happened).
struct MaterialsOutcome {
  std::string code;
  std::vector<std::string> failures;
};

MaterialsOutcome ParseOutcome(const std::string& params) {
  MaterialsOutcome outcome;
  CefRefPtr<CefValue> value = CefParseJSON(params, JSON_PARSER_RFC);
  CefRefPtr<CefDictionaryValue> dict = value ? value->GetDictionary() : nullptr;
  if (!dict)
    return {"not an object: " + params, {}};
  outcome.code = std::to_string(dict->GetInt("code")) + " " +
                 dict->GetString("error_msg").ToString();
  CefRefPtr<CefListValue> list = dict->GetList("fail_urls");
  for (size_t i = 0; list && i < list->GetSize(); ++i) {
    CefRefPtr<CefDictionaryValue> entry = list->GetDictionary(i);
    outcome.failures.push_back(std::to_string(entry->GetInt("errorCode")) +
                               " " + entry->GetString("fileUrl").ToString() +
                               " " + entry->GetString("fileName").ToString());
  }
  std::sort(outcome.failures.begin(), outcome.failures.end());
  return outcome;
}

// Every file and folder under |folder|, relative to it.
std::set<std::string> Tree(const std::string& folder) {
  std::set<std::string> paths;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
    paths.insert(fs::relative(entry.path(), folder).string());
  return paths;
}

// One item of "files_list".
struct Material {
  std::string url;
  std::string folder;
  std::string name;
  int64_t size;
};

std::string FilesList(const std::vector<Material>& items) {
  std::string list = "[";
  for (const Material& item : items) {
    if (list.size() > 1)
      list += ",";
    list += "{\"fileUrl\":" + JsString(item.url) +
            ",\"folder\":" + JsString(item.folder) +
            ",\"fileName\":" + JsString(item.name) +
            ",\"fileSize\":" + std::to_string(item.size) + "}";
  }
  return list + "]";
}

std::string StartMaterials(const std::vector<Material>& items,
                           const std::string& default_path) {
  return "{\"funcName\":\"StartDownloadStudyMaterials\",\"params\":{"
         "\"files_list\":" +
         FilesList(items) + ",\"defaultPath\":" + JsString(default_path) + "}}";
}

class TransfersTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness_.StartSessionBus(SOLVENDA_DBUS_CONFIG));
    server().Route("/classroom.html",
                   test_support::Html(
                       std::string("<!doctype html><meta charset='utf-8'>") +
                       test_support::kPageQueriesScript + "<p>classroom</p>"));
    FakeUploadApi::Route(server());
    recording_ = dir_.path() + "/回放 1.mp4";
    ASSERT_TRUE(test_support::WriteFile(
        recording_, test_support::GeneratedBody(3 * 1024 * 1024)));
  }

  std::vector<std::string> Switches() {
    return {harness_.SettingsSwitch(
                {{"classroomHost", server().host()},
                 {"uploadApiHost", "http://" + server().host()}}),
            "--url=" + server().url("/classroom.html")};
  }

  FakeHttpServer& server() { return harness_.server(); }

  std::vector<RecordedRequest> RequestsTo(const std::string& path) {
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& request : server().requests()) {
      if (request.path == path)
        found.push_back(request);
    }
    return found;
  }

  bool PageReady() {
    return ClientHarness::MainPageLoaded() &&
           harness_.PageAnswers("typeof ask === 'function'", "true");
  }

  // Sends |request| once the step before is done and checks its reply.
  void Send(const std::string& request, const std::string& reply = kOk) {
    queries_.Expect(request, reply);
  }

  // The next folder chooser is answered with |folder| (cancelled when
  // empty); what it showed goes to |shown|.
  void AnswerChooser(const std::string& folder,
                     CefFileDialogForTesting* shown = nullptr) {
    harness_.Then("answer the chooser with '" + folder + "'", Now, [=] {
      CefAnswerNextFileDialogForTesting(
          [=](const CefFileDialogForTesting& dialog) {
            if (shown)
              *shown = dialog;
            return folder.empty() ? std::vector<CefString>{}
                                  : std::vector<CefString>{folder};
          });
    });
  }

  // Waits for the |count|th study-material push; its params go to
  // |params|.
  void WaitForMaterialPush(size_t count, std::string* params) {
    harness_.Then("study-material push " + std::to_string(count), [=, this] {
      harness_.PageAnswers(kMaterialPushesScript, "?");
      const std::vector<std::string> pushes =
          PushList(harness_.LastAnswer(kMaterialPushesScript));
      if (pushes.size() < count)
        return false;
      *params = pushes[count - 1];
      material_pushes_ = pushes.size();
      return true;
    });
  }

  void PressClose() {
    harness_.Then("press the close button", Now, [] {
      EXPECT_TRUE(
          CefClickButtonForTesting(ClientHarness::TitleBarView(kCloseButton)));
    });
  }

  std::string StartRequest(int id,
                           const std::string& room,
                           const std::string& file,
                           const std::string& token = "t0k/en") {
    return "{\"funcName\":\"StartUploadFile\",\"params\":{\"id\":" +
           std::to_string(id) + ",\"room_id\":" + JsString(room) +
           ",\"user_number\":\"u-9\",\"token\":" + JsString(token) +
           ",\"file_path\":" + JsString(file) + "}}";
  }

  ClientHarness harness_;
  test_support::PageQueries queries_{harness_};
  test_support::TempDir dir_;
  std::string recording_;
  // How many study-material pushes had come at the last one waited for.
  size_t material_pushes_ = 0;
};

TEST_F(TransfersTest, EveryOutcomeOfAnUploadReachesThePage) {
  test_support::HangUpServer hang_up(64 * 1024);
  // The service's answers, by the room the page names.
  const std::string storage = server().url("/storage/");
  server().Route(FakeUploadApi::kInit, [&, storage,
                                        hung_up = hang_up.url("/s")](
                                           const RecordedRequest& request) {
    const std::string room = QueryValue(request, "room_id");
    if (room == "init-not-json")
      return FakeResponse{500, "<html>oops</html>"};
    if (room == "init-array")
      return FakeResponse{200, "[1,2]"};
    if (room == "init-no-data")
      return FakeResponse{200, R"({"code":0,"msg":"ok"})"};
    if (room == "init-refused")
      return FakeResponse{200, R"({"code":3,"msg":"room closed","data":{}})"};
    if (room == "init-dropped")
      return FakeResponse{
          200, std::string(500, ' '), "application/json", {}, -1, 10};
    if (room == "storage-hangs-up")
      return FakeUploadApi::InitAccepted("fid-" + room, hung_up);
    return FakeUploadApi::InitAccepted("fid-" + room, storage + room);
  });
  server().Route("/storage/ok", FakeResponse{200, ""});
  server().Route("/storage/storage-500", FakeResponse{500, "disk full"});
  server().Route("/storage/complete-dropped", FakeResponse{200, ""});
  server().Route("/storage/stall", FakeResponse{200, ""});
  server().Route(FakeUploadApi::kComplete, [](const RecordedRequest& request) {
    if (QueryValue(request, "fid") == "fid-complete-dropped")
      return FakeResponse{200, std::string(500, ' '), "text/plain", {}, -1, 10};
    return FakeResponse{200, R"({"code":0})"};
  });
  // The storage of "stall" stops reading after its first bytes, until the
  // test lets it go.
  test_support::RequestGate stalled;
  FakeHttpServer::Handler wait = stalled.Hold(FakeResponse{});
  auto held = std::make_shared<std::atomic<bool>>(false);
  server().ObserveBodies([held, wait](const std::string& path, int64_t) {
    if (path == "/storage/stall" && !held->exchange(true))
      wait(RecordedRequest{});
    return true;
  });

  const std::string missing = dir_.path() + "/gone.mp4";
  struct Case {
    std::string request;
    std::string push;
  } cases[] = {
      {StartRequest(1, "ok", recording_),
       R"({"code":0,"fid":"fid-ok","id":1})"},
      // The storage's own status is not the client's to judge.
      {StartRequest(2, "storage-500", recording_),
       R"({"code":0,"fid":"fid-storage-500","id":2})"},
      {"{\"funcName\":\"StartUploadFile\",\"params\":{\"room_id\":\"r\"}}",
       R"({"code":-100,"msg":"开始上传缺少参数id"})"},
      {"{\"funcName\":\"StartUploadFile\",\"params\":{\"id\":4,"
       "\"room_id\":\"r\",\"user_number\":\"u\",\"file_path\":\"/f\"}}",
       R"({"code":-100,"id":4,"msg":"开始上传缺少参数"})"},
      {StartRequest(5, "ok", recording_, ""),
       R"({"code":-101,"id":5,"msg":"开始上传参数为空"})"},
      {StartRequest(6, "init-dropped", recording_),
       R"({"code":-200,"fid":"","id":6})"},
      {StartRequest(7, "init-not-json", recording_),
       R"({"code":-201,"fid":"","id":7})"},
      {StartRequest(8, "init-array", recording_),
       R"({"code":-202,"fid":"","id":8})"},
      {StartRequest(9, "init-no-data", recording_),
       R"({"code":-203,"fid":"","id":9})"},
      {StartRequest(10, "init-refused", recording_),
       R"({"code":-204,"fid":"","id":10})"},
      {StartRequest(11, "ok", missing), R"({"code":-301,"fid":"","id":11})"},
      {StartRequest(12, "storage-hangs-up", recording_),
       R"({"code":-303,"fid":"","id":12})"},
      {StartRequest(13, "complete-dropped", recording_),
       R"({"code":-400,"fid":"","id":13})"},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases)
    expected.push_back("UploadFileComplete " + c.push);
  std::sort(expected.begin(), expected.end());

  harness_.Then("the page", [&] { return PageReady(); });
  // Uploads run side by side; each replies at once.
  for (const Case& c : cases)
    Send(c.request);
  // One upload is cancelled while its file is on the way; starting it
  // again meanwhile only logs.
  Send(StartRequest(30, "stall", recording_));
  harness_.Then("the stalled transfer", [&] { return stalled.waiting() == 1; });
  Send(StartRequest(30, "stall", recording_));
  Send("{\"funcName\":\"CancelUploadFile\",\"params\":{\"id\":30}}");
  harness_.Then(
      "the service told of the cancel",
      [&] { return !RequestsTo(FakeUploadApi::kCancel).empty(); },
      [&] { stalled.Open(); });
  std::string pushes;
  harness_.Then("a push for each upload", [&] {
    // No answer is "?" (not JSON), so this asks the page again each time,
    // one question at a time.
    harness_.PageAnswers(kPushesScript, "?");
    pushes = harness_.LastAnswer(kPushesScript);
    return PushList(pushes).size() >= std::size(cases);
  });
  // A later upload pushes next: nothing came for the cancelled one.
  Send(StartRequest(40, "ok", recording_));
  harness_.Then(
      "the last push",
      [&] {
        return harness_.PageAnswers(
            "JSON.stringify(pushes[pushes.length - 1].params)",
            JsString(R"({"code":0,"fid":"fid-ok","id":40})"));
      },
      [] { ClientHarness::CloseAllWindows(); });

  EXPECT_EQ(harness_.Run(Switches()), 0);
  // What came shows what did not.
  EXPECT_EQ(PushList(pushes), expected);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();

  // The cancel named the stalled upload's file id and the encoded token;
  // the id started twice went to the service once.
  const auto cancels = RequestsTo(FakeUploadApi::kCancel);
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_EQ(cancels[0].target,
            "/web/playback/uploadCancel?room_id=stall&user_number=u-9"
            "&fid=fid-stall&token=t0k%2Fen");
  int stall_inits = 0;
  for (const RecordedRequest& init : RequestsTo(FakeUploadApi::kInit))
    stall_inits += QueryValue(init, "room_id") == "stall";
  EXPECT_EQ(stall_inits, 1);
  // The whole file reached the storage of the upload that succeeded.
  const auto stored = RequestsTo("/storage/ok");
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored[0].body_size, 3 * 1024 * 1024);
  // The token never reached the log in the clear.
  EXPECT_EQ(ClientHarness::ReadLogs().find("t0k"), std::string::npos);
}

TEST_F(TransfersTest, ABatchOf25ArrivesTenAtATimeAndClosingAsksThePage) {
  test_support::RequestGate gate;
  std::vector<Material> items;
  for (int i = 0; i < 25; ++i) {
    const std::string path = "/materials/lesson" + std::to_string(i) + ".pdf";
    const std::string body = "pages of lesson " + std::to_string(i);
    server().Route(path, gate.Hold(FakeResponse{200, body}));
    items.push_back({server().url(path), i % 2 ? "第一周/slides" : "",
                     "第" + std::to_string(i) + "课.pdf",
                     static_cast<int64_t>(body.size())});
  }
  const std::string target = dir_.path() + "/saved";
  ASSERT_TRUE(fs::create_directory(target));
  CefFileDialogForTesting shown;
  std::string outcome;

  harness_.Then("the page", [&] { return PageReady(); });
  // Out of class, but the page is the classroom the close flow turns to.
  Send("{\"funcName\":\"SetEnterClass\",\"params\":{\"isEnter\":false}}");
  AnswerChooser(target, &shown);
  Send(StartMaterials(items, dir_.path()));
  harness_.Then("ten downloads at once", [&] { return gate.waiting() == 10; });
  // While the batch runs the window stays open and the page is asked to
  // leave.
  PressClose();
  harness_.Then("the page is asked to shut down and leave", [&] {
    return harness_.PageAnswers("pushes.map(p => p.funcName).join()",
                                JsString("Shutdown,LeaveClass"));
  });
  // One through whenever as many wait as may run.
  for (int left = 25; left > 0; --left) {
    harness_.Then(
        std::to_string(left) + " left",
        [&gate, left] { return gate.waiting() == std::min(left, 10); },
        [&gate] { gate.Let(1); });
  }
  WaitForMaterialPush(1, &outcome);
  // Done: the window closes now.
  PressClose();

  EXPECT_EQ(harness_.Run(Switches()), 0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();

  EXPECT_EQ(outcome, R"({"code":0})");
  EXPECT_EQ(shown.mode, FILE_DIALOG_OPEN_FOLDER);
  EXPECT_EQ(shown.current_folder.ToString(), dir_.path());
  EXPECT_EQ(gate.max_waiting(), 10);
  EXPECT_EQ(gate.arrived(), 25);
  std::set<std::string> expected = {"第一周", "第一周/slides"};
  for (int i = 0; i < 25; ++i) {
    const std::string name = (i % 2 ? "第一周/slides/" : "") +
                             std::string("第") + std::to_string(i) + "课.pdf";
    expected.insert(name);
    EXPECT_EQ(test_support::ReadFile(fs::path(target) / name),
              "pages of lesson " + std::to_string(i));
  }
  EXPECT_EQ(Tree(target), expected);
  // One push for the whole batch.
  EXPECT_EQ(material_pushes_, 1u);
}

TEST_F(TransfersTest, StudyMaterialsRefusedFailedAndStopped) {
  // Each batch goes to a folder of its own, empty when it is chosen (the
  // chooser would otherwise show sub-folders that a typed path may select).
  const std::string target = dir_.path() + "/saved";
  const std::string locked = dir_.path() + "/locked";
  const std::string stopped_target = dir_.path() + "/stopped";
  const std::string other = dir_.path() + "/other";
  for (const std::string& folder : {target, locked, stopped_target, other})
    ASSERT_TRUE(fs::create_directory(folder));
  test_support::ScopedTmpfs read_only;
  if (!read_only.Mount(locked, "ro"))
    GTEST_SKIP() << "no read-only folder: " << read_only.error();
  auto served = [&](const std::string& path, const std::string& body,
                    const std::string& folder = "") {
    server().Route(path, FakeResponse{200, body});
    return Material{server().url(path), folder, fs::path(path).filename(),
                    static_cast<int64_t>(body.size())};
  };
  const Material good = served("/m/good.pdf", "good bytes");
  Material short_file = served("/m/short.pdf", "12345");
  short_file.size = 9;
  server().Route("/m/broken.pdf", FakeResponse{500, "oops"});
  server().Route("/m/cut.pdf",
                 FakeResponse{.generated_size = 1 << 20, .drop_after = 1000});
  const std::vector<Material> faults = {
      good,
      short_file,
      {server().url("/m/broken.pdf"), "", "broken.pdf", 4},
      {server().url("/m/cut.pdf"), "", "cut.pdf", 1 << 20},
      // Names that would leave the chosen folder, or name no file.
      {good.url, "../outside", "a.pdf", 10},
      {good.url, "/tmp", "b.pdf", 10},
      {good.url, "", "../c.pdf", 10},
      {good.url, "", "sub/d.pdf", 10},
      {server().url("/m/"), "", "", 10},
  };
  // A folder that refuses the write, and a sub-folder it cannot make.
  const std::vector<Material> refused_writes = {
      {good.url, "", "r.pdf", 10},
      {good.url, "week 1", "s.pdf", 10},
  };
  // A batch that is stopped: two arrive, ten run, two wait.
  test_support::RequestGate gate;
  std::vector<Material> stopped = {served("/m/fast0", "fast"),
                                   served("/m/fast1", "fast")};
  std::vector<std::string> not_arrived;
  for (int i = 0; i < 12; ++i) {
    const std::string path = "/m/slow" + std::to_string(i);
    server().Route(path, gate.Hold(FakeResponse{200, "slow"}));
    stopped.push_back({server().url(path), "", "slow" + std::to_string(i), 4});
    not_arrived.push_back("-1 " + server().url(path) + " slow" +
                          std::to_string(i));
  }
  std::sort(not_arrived.begin(), not_arrived.end());
  std::string outcomes[5];

  harness_.Then("the page", [&] { return PageReady(); });
  // The close flow would turn to this page while a batch ran.
  Send("{\"funcName\":\"SetEnterClass\",\"params\":{\"isEnter\":false}}");
  Send("{\"funcName\":\"StartDownloadStudyMaterials\",\"params\":{}}",
       R"({"code":-1,"data":"Has no key: files_list"})");
  AnswerChooser("");
  Send(StartMaterials({good}, ""));
  WaitForMaterialPush(1, &outcomes[0]);
  AnswerChooser(target);
  Send(StartMaterials(faults, ""));
  WaitForMaterialPush(2, &outcomes[1]);
  AnswerChooser(locked);
  Send(StartMaterials(refused_writes, ""));
  WaitForMaterialPush(3, &outcomes[2]);
  AnswerChooser(stopped_target);
  Send(StartMaterials(stopped, ""));
  harness_.Then("ten running, two waiting",
                [&] { return gate.waiting() == 10; });
  AnswerChooser(other);
  Send(StartMaterials({good}, ""));
  WaitForMaterialPush(4, &outcomes[3]);
  Send("{\"funcName\":\"StopDownloadStudyMaterials\"}");
  WaitForMaterialPush(5, &outcomes[4]);
  // Nothing runs any more: the window closes at once.
  PressClose();

  EXPECT_EQ(harness_.Run(Switches()), 0);
  ASSERT_TRUE(harness_.finished())
      << harness_.Progress() << "; held requests: " << gate.arrived()
      << " arrived, " << gate.waiting() << " waiting";

  EXPECT_EQ(outcomes[0], R"({"code":-3,"error_msg":"No folder selected"})");
  const MaterialsOutcome failed = ParseOutcome(outcomes[1]);
  EXPECT_EQ(failed.code, "-1 Downloading failed");
  std::vector<std::string> expected = {
      "-2 " + good.url + " a.pdf",
      "-2 " + good.url + " b.pdf",
      "-1 " + good.url + " ../c.pdf",
      "-1 " + good.url + " sub/d.pdf",
      "-1 " + server().url("/m/") + " ",
      // A file of the wrong size is listed by where it would have been.
      "-1 " + target + "/short.pdf short.pdf",
      "-1 " + server().url("/m/broken.pdf") + " broken.pdf",
      "-1 " + server().url("/m/cut.pdf") + " cut.pdf",
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(failed.failures, expected);
  const MaterialsOutcome unwritten = ParseOutcome(outcomes[2]);
  EXPECT_EQ(unwritten.code, "-1 Downloading failed");
  EXPECT_EQ(unwritten.failures,
            (std::vector<std::string>{"-1 " + good.url + " r.pdf",
                                      "-2 " + good.url + " s.pdf"}));
  EXPECT_EQ(outcomes[3],
            R"({"code":-4,"error_msg":"Last downloading not finished"})");
  const MaterialsOutcome stop = ParseOutcome(outcomes[4]);
  EXPECT_EQ(stop.code, "-1 Downloading failed");
  EXPECT_EQ(stop.failures, not_arrived);
  // Only what arrived whole is there: nothing partial, nothing outside.
  EXPECT_EQ(Tree(target), (std::set<std::string>{"good.pdf"}));
  EXPECT_TRUE(Tree(locked).empty());
  EXPECT_EQ(Tree(stopped_target), (std::set<std::string>{"fast0", "fast1"}));
  EXPECT_TRUE(Tree(other).empty());
  EXPECT_EQ(Tree(dir_.path()).count("outside"), 0u);
  EXPECT_EQ(material_pushes_, 5u);
  EXPECT_EQ(ClientHarness::ReadLogs().find("callback to fe"),
            std::string::npos);
}

}  // namespace
