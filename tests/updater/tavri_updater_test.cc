// The updaters against a fake update service and domain configuration on
// 127.0.0.1, their requests issued from a real browser's main frame: what a
// check sends, which answers it accepts, the configuration file and the
// package it then writes, the download's failures, and the domain
// configuration's addresses.
#include "updater/tavri_updater.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/cef_parser.h"
#include "include/cef_thread.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/request_gate.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/scoped_tmpfs.h"
#include "tests/support/temp_home.h"
#include "tests/support/thread_result.h"
#include "updater/domain_conf.h"
#include "updater/update_config.h"
#include "util/client_version.h"
#include "util/md5_ctx_new.h"

namespace {

namespace fs = std::filesystem;
using client::browser::tavri::TavriUpdater;
using client::browser::tavri::UpdateConfig;
using test_support::FakeHttpServer;
using test_support::FakeResponse;
using test_support::ReadFile;
using test_support::RecordedRequest;
using test_support::RunUntil;

// Not a real archive: the tests compare only its bytes and its MD5, and package_md5_ is computed
// in SetUp() from this same constant.
constexpr char kPackageBytes[] = "PK-not-really-a-zip-but-bytes";

// One recorded reply. Both ReplySuccess() overloads store code 0, a failure keeps the code the
// updater passed. The data is JSON text, so a plain string keeps its surrounding quotes and
// expectations must include them.
struct Reply {
  int code = 0;
  std::string data;  // JSON text of the data
};

// Records the replies to queries (a null callback gets none, as in the
// bridge); the main context's part is fixed.
class RecordingHost : public client::browser::tavri::UpdaterHost {
 public:
  // The text is put between quotes without escaping, so an expected value is simply the message
  // between two quote characters.
  void ReplySuccess(CefRefPtr<Callback> callback,
                    const std::string& data) override {
    if (callback)
      replies.Add({0, "\"" + data + "\""});
  }
  void ReplySuccess(CefRefPtr<Callback> callback,
                    CefRefPtr<CefDictionaryValue> data) override {
    if (!callback)
      return;
    // The dictionary is written out as JSON so that a test can compare the whole answer as one
    // string; the expected strings list the members in key order.
    CefRefPtr<CefValue> value = CefValue::Create();
    value->SetDictionary(data);
    replies.Add({0, CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString()});
  }
  void ReplyFailure(CefRefPtr<Callback> callback,
                    const std::string& data,
                    int code) override {
    if (callback)
      replies.Add({code, "\"" + data + "\""});
  }
  bool IsTest() override { return false; }
  std::string GetUserNumber() override { return "main-user"; }

  // Replies stay in order of arrival and nothing removes them, so reply n of a test is values()[n
  // - 1]. WaitForCount() takes the total since the test began, not the number of new replies.
  test_support::ThreadResults<Reply> replies;

 private:
  IMPLEMENT_REFCOUNTING(RecordingHost);
};

// Gives the updaters a machine with known values, so that the request body can be checked member
// by member. Only the two architectures vary, because their combination decides which endpoint the
// client updater asks.
class FixedMachine : public client::browser::tavri::UpdateMachineInfo {
 public:
  FixedMachine(std::string cpu_arch, std::string system_arch)
      : cpu_arch_(std::move(cpu_arch)), system_arch_(std::move(system_arch)) {}
  std::string GetDeviceID() override { return "device-1"; }
  std::string GetMacAddr() override { return "02:00:00:00:00:01"; }
  std::string GetHostName() override { return "desk"; }
  std::string GetOsName() override { return "Debian GNU/Linux"; }
  std::string GetOsVersion() override { return "12"; }
  std::string GetCpuBrand() override { return "Test CPU"; }
  std::string GetSystemArch() override { return system_arch_; }
  std::string GetCpuArch() override { return cpu_arch_; }

 private:
  const std::string cpu_arch_;
  const std::string system_arch_;
  IMPLEMENT_REFCOUNTING(FixedMachine);
};

// A callback whose replies never matter: the host records them.
class NullCallback : public CefMessageRouterBrowserSide::Callback {
 public:
  void Success(const CefString& response) override {}
  void Failure(int error_code, const CefString& error_message) override {}

 private:
  IMPLEMENT_REFCOUNTING(NullCallback);
};

// Flushes the logger before reading, as a message still in its buffer would be missed. The files
// are joined in directory order, which is unspecified, so the text serves for counting a message
// and not for judging the order of messages in different files.
std::string Logs() {
  EXPECT_TRUE(FileLogger::Instance()->Flush());
  std::string text;
  std::error_code ec;
  for (const auto& entry :
       fs::directory_iterator(FileLogger::Instance()->LogPath(), ec)) {
    if (entry.is_regular_file(ec))
      text += ReadFile(entry.path().string());
  }
  return text;
}

// Counts matches that do not overlap. The text must not be empty, since the search moves on by its
// length. Log files outlive a single test, so callers take a count before an action and wait for
// that count plus the expected number.
int CountInLogs(const std::string& text) {
  const std::string logs = Logs();
  int count = 0;
  for (size_t at = logs.find(text); at != std::string::npos;
       at = logs.find(text, at + text.size())) {
    ++count;
  }
  return count;
}

// Gives null both for text that does not parse and for JSON whose root is no object, such as
// "[1]"; callers assert on the result before they read members.
CefRefPtr<CefDictionaryValue> ParseObject(const std::string& text) {
  CefRefPtr<CefValue> value = CefParseJSON(text, JSON_PARSER_RFC);
  return value && value->GetType() == VTYPE_DICTIONARY ? value->GetDictionary()
                                                       : nullptr;
}

// Joins three parties: the test thread, which sets answers and waits; the task thread, on which
// the updaters are called; and the fake server, whose handlers read the current answer. A test
// sets its answers and extra routes, makes the updaters, posts a check, then waits for a request,
// a log line or a reply.
class TavriUpdaterTest : public testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp() here, yet TearDown() still runs, which is why that method
    // tests the thread and the browser for null.
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display for the browser layer";
    FileLogger::Instance()->MakeLogFolder();
    update_folder_ = FileLogger::GetProfilesFolder() + "/update_temp";
    std::error_code ec;
    // A package left by an earlier test with the right MD5 would not be fetched again, and the
    // request counts and download messages the tests wait for would be missing.
    fs::remove_all(update_folder_, ec);
    server_.Route("/page", test_support::Html("<p>page</p>"));
    // The handlers call Answer() at each request rather than holding a fixed response, so a test
    // can change the offer between two checks without a new route.
    server_.Route("/client/heartbeat",
                  [this](const RecordedRequest&) { return Answer(); });
    server_.Route("/client/hotfixPatch",
                  [this](const RecordedRequest&) { return Answer(); });
    server_.Route("/pkg/update.xml", [this](const RecordedRequest&) {
      return FakeResponse{200, Description(), "text/xml"};
    });
    server_.Route("/pkg/solvenda.zip", FakeResponse{200, kPackageBytes});
    // Points the updaters at the fake service. It is held by pointer so that a test can end these
    // settings and load others.
    settings_ = std::make_unique<test_support::ScopedSettings>(
        "updateHost", "http://" + server_.host());
    ASSERT_TRUE(settings_->loaded());
    browser_client_ = new test_support::TestClient;
    browser_ =
        test_support::CreateTestBrowser(server_.url("/page"), browser_client_);
    ASSERT_TRUE(browser_);
    // The updaters issue their requests from the main frame, so the browser must have one before
    // any check is posted.
    ASSERT_TRUE(RunUntil([&] { return browser_->GetMainFrame() != nullptr; }));
    task_thread_ = CefThread::CreateThread("BrowserTaskThread");
    host_ = new RecordingHost;
    test_support::TempDir scratch;
    const std::string package = scratch.path() + "/p.zip";
    ASSERT_TRUE(test_support::WriteFile(package, kPackageBytes));
    // GetFileMd5() works on a file, so the bytes go through a scratch folder that disappears at
    // the end of SetUp(). Using the same constant as the route makes this the MD5 of what the
    // server sends.
    package_md5_ = MD5_CTX_NEW::GetFileMd5(package);
  }
  // Works backwards through the set-up: the fixture's references to the updaters go first, then
  // the thread on which they were called, and last the browser they were given.
  void TearDown() override {
    client_updater_ = nullptr;
    patch_updater_ = nullptr;
    if (task_thread_)
      task_thread_->Stop();
    if (browser_)
      test_support::CloseTestBrowser(browser_, browser_client_);
  }

  // Left out of SetUp() so that a test can first choose the architectures, settings and routes.
  // Both updaters share the browser, thread, machine and host and differ only in the patch flag,
  // so their replies end up in the same list.
  void MakeUpdaters(const std::string& cpu_arch = "x86_64",
                    const std::string& system_arch = "x86_64") {
    CefRefPtr<FixedMachine> machine = new FixedMachine(cpu_arch, system_arch);
    client_updater_ = new TavriUpdater(browser_, runner(), machine, host_,
                                       /*patch=*/false);
    patch_updater_ = new TavriUpdater(browser_, runner(), machine, host_,
                                      /*patch=*/true);
  }
  CefRefPtr<CefTaskRunner> runner() { return task_thread_->GetTaskRunner(); }
  // Runs |task| on the task thread.
  void OnTask(std::function<void()> task) {
    // Returns before the task has run, so a caller has to wait for some visible effect. Tasks run
    // in the order they were posted. The std::function is passed as a bound argument because
    // BindOnce() does not take a lambda with captures.
    runner()->PostTask(CefCreateClosureTask(base::BindOnce(
        [](std::function<void()> run) { run(); }, std::move(task))));
  }
  // With an empty user the request carries the host's "main-user"; a name given here, such as
  // "u-2", takes its place. The lambda keeps its own reference to the updater until the task has
  // run.
  void Check(CefRefPtr<TavriUpdater> updater, std::string user = "") {
    OnTask([updater, user]() mutable { updater->CheckUpdate(user); });
  }

  FakeResponse Answer() {
    // The server's handlers read the answer while the test thread may be replacing it, so both
    // sides take the same lock.
    std::lock_guard<std::mutex> lock(mutex_);
    return FakeResponse{200, answer_, "application/json"};
  }
  std::string Description() {
    std::lock_guard<std::mutex> lock(mutex_);
    return description_;
  }
  void SetAnswer(const std::string& answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = answer;
  }
  // Only the MD5 varies between tests; the signature and the gray value are fixed, and the first
  // test looks for exactly these in the configuration file. Passing an MD5 the package does not
  // have makes the download end as a mismatch.
  void SetDescription(const std::string& md5) {
    std::lock_guard<std::mutex> lock(mutex_);
    description_ = "<updatercfg><zipmd5>" + md5 +
                   "</zipmd5><zipsignature>c2ln</zipsignature>"
                   "<updateGray>7</updateGray></updatercfg>";
  }
  // An offer of |version|; the package and the description on the fake
  // service.
  std::string Offer(const std::string& version,
                    int deploy_type = 0,
                    int code = 200,
                    const std::string& package_path = "/pkg/solvenda.zip") {
    // The answer lists the package first and its description second; an answer with fewer than two
    // updates is refused. The "force" strategy is what later appears as force_update "1" in the
    // configuration file.
    return "{\"code\":" + std::to_string(code) +
           ",\"msg\":\"ok\",\"data\":{\"updateStrategy\":\"force\","
           "\"version\":\"" +
           version + "\",\"deployType\":" + std::to_string(deploy_type) +
           ",\"updates\":[{\"fileName\":\"solvenda.zip\",\"url\":\"" +
           server_.url(package_path) +
           "\"},{\"fileName\":\"update.xml\",\"url\":\"" +
           server_.url("/pkg/update.xml") + "\"}]}}";
  }
  size_t RequestsTo(const std::string& path) const {
    size_t count = 0;
    for (const RecordedRequest& request : server_.requests())
      count += request.path == path;
    return count;
  }
  // Keeps the order of arrival, so index 1 is the second request to that path; the whole request
  // is returned for checks of the body or the target.
  std::vector<RecordedRequest> RequestsOf(const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& request : server_.requests()) {
      if (request.path == path)
        found.push_back(request);
    }
    return found;
  }
  bool WaitForLogCount(const std::string& text, int count) {
    // Waits for at least the count, since further matching lines may arrive between two looks.
    // Each look flushes and reads the whole log again.
    return RunUntil([&] { return CountInLogs(text) >= count; }, 60000);
  }
  std::string Newer() const {
    return client::ClientVersion().substr(0,
                                          client::ClientVersion().size() - 1) +
           "9";
  }

  FakeHttpServer server_;
  // Replaced, not changed, by the domain configuration tests: the old object must be gone before
  // the new one is made, because its end resets every setting.
  std::unique_ptr<test_support::ScopedSettings> settings_;
  CefRefPtr<test_support::TestClient> browser_client_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefThread> task_thread_;
  CefRefPtr<RecordingHost> host_;
  CefRefPtr<TavriUpdater> client_updater_;
  CefRefPtr<TavriUpdater> patch_updater_;
  // The folder in which the updaters put the package and their configuration files; SetUp()
  // removes it, and a test that needs it before a check has to create it.
  std::string update_folder_;
  std::string package_md5_;
  // Guards answer_ and description_, which the test thread writes and the server's handlers read.
  std::mutex mutex_;
  std::string answer_;
  std::string description_;
};

TEST_F(TavriUpdaterTest, AnAcceptedCheckWritesTheConfigurationAndThePackage) {
  MakeUpdaters();
  SetAnswer(Offer(Newer()));
  SetDescription(package_md5_);
  // Taken before the check is posted; a count taken afterwards could already include the line and
  // the wait would then run out.
  const int downloaded = CountInLogs("Download success, md5:");
  Check(client_updater_);
  const std::string package = update_folder_ + "/solvenda.zip";
  ASSERT_TRUE(WaitForLogCount("Download success, md5:", downloaded + 1));
  EXPECT_EQ(ReadFile(package), kPackageBytes);

  // What the service was told: this machine, this client, Linux.
  const auto checks = RequestsOf("/client/heartbeat");
  ASSERT_EQ(checks.size(), 1u);
  CefRefPtr<CefDictionaryValue> body = ParseObject(checks[0].body);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->GetString("clientId").ToString(), client::ClientId());
  EXPECT_EQ(body->GetString("version").ToString(), client::ClientVersion());
  // The host's IsTest() returns false, and the request names the "prod" environment; the same word
  // is expected as zipenv in the file.
  EXPECT_EQ(body->GetString("env").ToString(), "prod");
  EXPECT_EQ(body->GetString("deviceId").ToString(), "device-1");
  CefRefPtr<CefDictionaryValue> labels = body->GetDictionary("labelMap");
  EXPECT_EQ(labels->GetString("system").ToString(), "linux");
  EXPECT_EQ(labels->GetString("arch").ToString(), client::ClientArch());
  EXPECT_EQ(labels->GetString("userid").ToString(), "main-user");
  EXPECT_EQ(labels->GetString("cpu_arch").ToString(), "x86_64");
  EXPECT_EQ(labels->GetString("ip").ToString(), "");
  // Members in key order, as the service's peers write them.
  EXPECT_EQ(checks[0].body.rfind("{\"clientId\":", 0), 0u);
  // The description is asked past any cache.
  const auto xml = RequestsOf("/pkg/update.xml");
  ASSERT_EQ(xml.size(), 1u);
  EXPECT_EQ(xml[0].target.find("/pkg/update.xml?t="), 0u);

  UpdateConfig config;
  // The file joins both sources: version, package address, strategy and deploy type come from the
  // service's answer, while MD5, signature and gray value come from the description.
  ASSERT_TRUE(client::browser::tavri::ParseCfgXml(
      update_folder_ + "/updatercfg.xml", &config));
  EXPECT_EQ(config.zipenv, "prod");
  EXPECT_EQ(config.version, Newer());
  EXPECT_EQ(config.force_update, "1");
  EXPECT_EQ(config.zipurl, server_.url("/pkg/solvenda.zip"));
  EXPECT_EQ(config.zipmd5, package_md5_);
  EXPECT_EQ(config.zipsignature, "c2ln");
  EXPECT_EQ(config.update_gray, "7");
  EXPECT_EQ(config.deploy_type, "0");

  CefRefPtr<NullCallback> callback = new NullCallback;
  // This is the first reply of the test, so the check before it has recorded none; checks show
  // their outcome in the log and in the folder.
  OnTask([this, callback] { client_updater_->InstallNewClient(callback); });
  ASSERT_TRUE(host_->replies.WaitForCount(1));
  EXPECT_EQ(host_->replies.values()[0].data, "\"Start install success\"");

  // Intact and present: not fetched again. Damaged: fetched again.
  const int present =
      CountInLogs("Zip file already exist and MD5 is equal, don't need");
  Check(client_updater_, "u-2");
  ASSERT_TRUE(WaitForLogCount(
      "Zip file already exist and MD5 is equal, don't need", present + 1));
  // Still one request after the second check: the package on disk was compared with the
  // description's MD5 and kept.
  EXPECT_EQ(RequestsTo("/pkg/solvenda.zip"), 1u);
  EXPECT_EQ(ParseObject(RequestsOf("/client/heartbeat")[1].body)
                ->GetDictionary("labelMap")
                ->GetString("userid")
                .ToString(),
            "u-2");
  // Changes the content but not the name, so only the MD5 comparison can tell that the package
  // must be fetched again.
  ASSERT_TRUE(test_support::WriteFile(package, "damaged"));
  Check(client_updater_);
  ASSERT_TRUE(WaitForLogCount("Download success, md5:", downloaded + 2));
  EXPECT_EQ(RequestsTo("/pkg/solvenda.zip"), 2u);
  EXPECT_EQ(ReadFile(package), kPackageBytes);
}

TEST_F(TavriUpdaterTest, OnlyANewerOrAnyVersionDeployFetchesTheDescription) {
  MakeUpdaters();
  // An MD5 that matches no package makes every accepted offer end with the same logged mismatch,
  // which gives the loop a definite end to wait for in each such case.
  SetDescription("no-such-md5");
  const std::string local = client::ClientVersion();
  const std::string lower = "1.0.0.1";
  // The local version's parts, one of them changed.
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t dot = local.find('.', start);
    parts.push_back(local.substr(start, dot - start));
    if (dot == std::string::npos)
      break;
    start = dot + 1;
  }
  // The lines below index all four parts and turn some into numbers, so another shape of version
  // has to stop the test here.
  ASSERT_EQ(parts.size(), 4u);
  const std::string second_higher =
      parts[0] + "." + std::to_string(std::stoi(parts[1]) + 1) + ".0.0";
  const std::string last_higher = parts[0] + "." + parts[1] + "." + parts[2] +
                                  "." + std::to_string(std::stoi(parts[3]) + 1);
  const std::string kRefused = "not support rollback and new version is lower";
  // One answer of the service and what must follow. Codes 200 and 304 are both accepted, deploy
  // types 5 and 8 let a lower version through, and a version with two parts is refused even though
  // its second part is higher.
  struct Case {
    std::string answer;
    bool fetched;
    std::string line;  // logged when nothing is fetched
  } cases[] = {
      {Offer(local), false, kRefused},
      {Offer(lower), false, kRefused},
      {Offer(parts[0] + "." + std::to_string(std::stoi(parts[1]) + 1)), false,
       kRefused},  // too few parts
      {Offer(last_higher), true, ""},
      {Offer(second_higher), true, ""},
      {Offer(second_higher, 0, 304), true, ""},
      {Offer(lower, 5), true, ""},
      {Offer(lower, 8), true, ""},
      {R"({"code":200,"data":{"version":"99.0.0.0","updates":[{"url":"x"}]}})",
       false, "update response updates len < 2, "},
      {R"({"code":500,"msg":"busy"})", false,
       "get update url failed, code:500, msg:busy"},
      {R"({"msg":"no code"})", false, "there is no code key, "},
      {"not json", false, "Parse json failed, not json"},
      {"[1]", false, "root as dictionary fail"},
      {R"({"code":200,"data":"x"})", false, "data get dictionary fail"},
  };
  // Running total over the cases: requests are counted from the start of the test, so each
  // accepted case expects exactly one more than the last.
  size_t fetched = 0;
  const int mismatched = CountInLogs("Download failed, MD5 is not equal");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    SetAnswer(c.answer);
    // Taken anew for each case because several cases log the same refusal. Accepted cases have no
    // line, and an empty text must not reach CountInLogs().
    const int logged = c.line.empty() ? 0 : CountInLogs(c.line);
    Check(client_updater_);
    if (c.fetched) {
      ++fetched;
      ASSERT_TRUE(RunUntil(
          [&] { return RequestsTo("/pkg/update.xml") == fetched; }, 60000));
      // The description's download, refused for its MD5, ends the check.
      ASSERT_TRUE(WaitForLogCount("Download failed, MD5 is not equal",
                                  mismatched + static_cast<int>(fetched)));
    } else {
      ASSERT_TRUE(WaitForLogCount(c.line, logged + 1));
    }
  }
  // Looks once more after the last case, so that a request sent by a refused answer would show up
  // as one too many.
  EXPECT_EQ(RequestsTo("/pkg/update.xml"), fetched);
}

// Holds the service's answer back with a gate, so that the first check is certain to be unfinished
// when the second one is posted.
TEST_F(TavriUpdaterTest, ACheckWhileOneIsInFlightIsSkipped) {
  test_support::RequestGate gate;
  // A refused code ends the check with a log line and no download, so the message "later" marks
  // the moment the held answer has been handled.
  SetAnswer(R"({"code":500,"msg":"later"})");
  server_.Route("/client/heartbeat",
                gate.Hold([this](const RecordedRequest&) { return Answer(); }));
  MakeUpdaters();
  CefRefPtr<NullCallback> callback = new NullCallback;
  const int skipped_before =
      CountInLogs("last update request is still in flight, skip this one");
  const int later_before = CountInLogs("msg:later");
  const int refused_before = CountInLogs("not support rollback");
  // Before any answer the running version is the newest known; asking
  // sends a check, so the next one is skipped.
  OnTask([this, callback] { client_updater_->GetSrvVersion(callback); });
  // Runs after GetSrvVersion() on the same thread, so the check that call sent is already in
  // flight.
  Check(client_updater_);
  const std::string skipped =
      "last update request is still in flight, skip this one";
  ASSERT_TRUE(WaitForLogCount(skipped, skipped_before + 1));
  ASSERT_TRUE(host_->replies.WaitForCount(1));
  // The query is answered although the gate is still closed: it does not wait for the check it
  // sends.
  EXPECT_EQ(host_->replies.values()[0].data,
            "{\"new_version\":\"" + client::ClientVersion() + "\"}");
  gate.Open();
  ASSERT_TRUE(WaitForLogCount("msg:later", later_before + 1));
  // The skipped check was dropped, not queued: after the answer there is still only one request.
  EXPECT_EQ(RequestsTo("/client/heartbeat"), 1u);

  // Answered: the next check goes out, and the version it names is told.
  SetAnswer(Offer("1.0.0.1"));
  Check(client_updater_);
  ASSERT_TRUE(WaitForLogCount("not support rollback", refused_before + 1));
  // Both queries go in one task so that their replies have a fixed order, entries 1 and 2 of the
  // list.
  OnTask([this, callback] {
    client_updater_->GetSrvVersion(callback);
    client_updater_->GetLocalVersion(callback, "machine-7");
  });
  ASSERT_TRUE(host_->replies.WaitForCount(3));
  // The service's version is told even though it was refused as lower than the running one, so the
  // answer to this query does not depend on the offer being accepted.
  EXPECT_EQ(host_->replies.values()[1].data, R"({"new_version":"1.0.0.1"})");
  EXPECT_EQ(host_->replies.values()[2].data,
            "{\"machineId\":\"machine-7\",\"proVersion\":\"" +
                client::ClientVersion() + "\",\"version\":\"" +
                client::ClientVersion() + "\"}");
}

TEST_F(TavriUpdaterTest, EachUpdaterAsksItsEndpointAndWritesItsFile) {
  // SetUp() has no route for this endpoint, as only an x86_64 client on an arm64 system asks it.
  server_.Route("/client/correct",
                [this](const RecordedRequest&) { return Answer(); });
  MakeUpdaters("x86_64", "arm64");
  SetAnswer(Offer(Newer()));
  SetDescription(package_md5_);
  Check(client_updater_);
  Check(patch_updater_);
  ASSERT_TRUE(RunUntil(
      [&] {
        // Both files are awaited because the two updaters work independently and either may finish
        // first. Separate names keep one updater's configuration from replacing the other's.
        return fs::exists(update_folder_ + "/updatercfg.xml") &&
               fs::exists(update_folder_ + "/quiet_updatercfg.xml");
      },
      60000));
  EXPECT_EQ(RequestsTo("/client/correct"), 1u);
  EXPECT_EQ(RequestsTo("/client/hotfixPatch"), 1u);
  EXPECT_EQ(RequestsTo("/client/heartbeat"), 0u);
  // An absolute count works here because no other test in these classes uses this pair of
  // architectures, and it shows that the patch updater does not log the line. A second test with
  // the pair would need a count taken beforehand.
  EXPECT_EQ(CountInLogs("x86_64 app run in arm64 system, request correct"), 1);
}

// Walks one updater through its failures in sequence. The replies are numbered through the whole
// test, so an added query shifts every later number passed to last_reply().
TEST_F(TavriUpdaterTest, DownloadFailuresAreRepliedAndLogged) {
  test_support::RequestGate gate;
  server_.Route("/pkg/slow.zip", gate.Hold(FakeResponse{200, kPackageBytes}));
  MakeUpdaters();
  CefRefPtr<NullCallback> callback = new NullCallback;
  auto update_cef = [&] {
    OnTask([this, callback] { client_updater_->DownloadNewClient(callback); });
  };
  // Waits until the total reaches the count and returns that reply. It uses EXPECT_TRUE because
  // the ASSERT macros work only in functions that return nothing.
  auto last_reply = [&](size_t count) {
    EXPECT_TRUE(host_->replies.WaitForCount(count));
    return host_->replies.values()[count - 1];
  };
  const int mismatched = CountInLogs("Download failed, MD5 is not equal, xml");
  const int failed = CountInLogs("Failed, s:");
  // Nothing accepted yet.
  update_cef();
  Reply reply = last_reply(1);
  EXPECT_EQ(reply.code, -1);
  EXPECT_EQ(reply.data, "\"No download url address\"");
  OnTask([this, callback] { client_updater_->InstallNewClient(callback); });
  // Before any offer there is no package to install; the same call succeeds further down once a
  // file has been downloaded.
  EXPECT_EQ(last_reply(2).data, "\"Install file does not exit\"");

  // A description whose MD5 the package does not have: the file stays,
  // and the next start checks it again.
  SetDescription("0123456789abcdef0123456789abcdef");
  SetAnswer(Offer(Newer()));
  Check(client_updater_);
  ASSERT_TRUE(WaitForLogCount("Download failed, MD5 is not equal, xml",
                              mismatched + 1));
  // Asks for the download directly, so that the mismatch the check only logged now comes back as a
  // reply.
  update_cef();
  EXPECT_EQ(last_reply(3).data, "\"Download failed, MD5 is not equal\"");
  OnTask([this, callback] { client_updater_->InstallNewClient(callback); });
  // The reply depends on the package being there, not on its MD5, which has just been refused.
  EXPECT_EQ(last_reply(4).data, "\"Start install success\"");

  // A package the service does not have.
  SetAnswer(Offer(Newer(), 0, 200, "/pkg/missing.zip"));
  Check(client_updater_);
  ASSERT_TRUE(WaitForLogCount("Failed, s:", failed + 1));
  // One download at a time.
  SetAnswer(Offer(Newer(), 0, 200, "/pkg/slow.zip"));
  Check(client_updater_);
  // A waiting request proves that the download has begun; asking earlier might find no download
  // running and start one instead of being refused.
  ASSERT_TRUE(RunUntil([&] { return gate.waiting() == 1; }, 60000));
  update_cef();
  reply = last_reply(5);
  EXPECT_EQ(reply.code, -1);
  EXPECT_EQ(reply.data, "\"Last Downloading is not finished\"");
  // Lets the held download finish, and the wait below keeps the test from ending while it runs.
  // The description still has the invented MD5, so a mismatch is the expected end.
  gate.Open();
  ASSERT_TRUE(WaitForLogCount("Download failed, MD5 is not equal, xml",
                              mismatched + 2));
}

// The update folder's disk fills up during the package download: the
// failure is logged and replied, no part of the new package stays, and what
// the folder held before (an older package, the configuration file) is
// untouched. The next download is not refused as still running.
TEST_F(TavriUpdaterTest, AFullDiskFailsThePackageDownloadAndKeepsTheFolder) {
  // The small file system is mounted over this folder, which SetUp() has removed, so it must exist
  // first.
  ASSERT_TRUE(fs::create_directories(update_folder_));
  test_support::ScopedTmpfs tmpfs;
  // The size is chosen against the files: the 8 KiB old package and the configuration file fit
  // into 64 KiB, the 512 KiB package cannot. Where mounting is not possible the test is skipped.
  if (!tmpfs.Mount(update_folder_, "size=64k"))
    GTEST_SKIP() << "no small file system to fill: " << tmpfs.error();
  const std::string old_package = update_folder_ + "/solvenda-old.zip";
  const std::string old_bytes(8 * 1024, 'o');
  ASSERT_TRUE(test_support::WriteFile(old_package, old_bytes));
  const std::string big(512 * 1024, 'p');
  server_.Route("/pkg/big.zip", FakeResponse{200, big});
  test_support::TempDir scratch;
  ASSERT_TRUE(test_support::WriteFile(scratch.path() + "/big.zip", big));
  // The description carries the right MD5 of the big package, so a mismatch of the offer itself
  // cannot be the cause of the failure.
  SetDescription(MD5_CTX_NEW::GetFileMd5(scratch.path() + "/big.zip"));
  SetAnswer(Offer(Newer(), 0, 200, "/pkg/big.zip"));
  MakeUpdaters();
  const int failed = CountInLogs("Failed, s:");
  const int succeeded = CountInLogs("Download success, md5:");
  Check(client_updater_);
  ASSERT_TRUE(WaitForLogCount("Failed, s:", failed + 1));

  CefRefPtr<NullCallback> callback = new NullCallback;
  // Tries the same download again. Had the failed one left its running mark behind, the reply
  // would be the refusal excluded below.
  OnTask([this, callback] { client_updater_->DownloadNewClient(callback); });
  ASSERT_TRUE(host_->replies.WaitForCount(1));
  const Reply reply = host_->replies.values()[0];
  EXPECT_EQ(reply.code, -1);
  EXPECT_NE(reply.data, "\"Last Downloading is not finished\"");
  EXPECT_NE(reply.data.find("failed"), std::string::npos) << reply.data;
  EXPECT_EQ(CountInLogs("Download success, md5:"), succeeded);

  // Not even a shortened package may stay under its final name.
  EXPECT_FALSE(fs::exists(update_folder_ + "/big.zip"));
  EXPECT_EQ(ReadFile(old_package), old_bytes);
  UpdateConfig config;
  ASSERT_TRUE(client::browser::tavri::ParseCfgXml(
      update_folder_ + "/updatercfg.xml", &config));
  // The file already names the new package, so it is written before the download and survives its
  // failure.
  EXPECT_EQ(config.zipurl, server_.url("/pkg/big.zip"));
  // Listing the whole folder also catches a partial file left under some other name, which the
  // check for big.zip would miss.
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(update_folder_, ec))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names,
            (std::set<std::string>{"solvenda-old.zip", "updatercfg.xml"}));
}

// Domain configuration: base addresses are this server's prefixes.
class DomainConfDownloadTest : public TavriUpdaterTest {
 protected:
  void SetAddresses(const std::vector<std::string>& prefixes) {
    // Builds the comma-separated list the setting expects: "/a" and "/b" become this server's
    // address with /a, a comma, and the address with /b.
    std::string list;
    for (const std::string& prefix : prefixes)
      list += (list.empty() ? "" : ",") + server_.url(prefix);
    // The old settings go first: their end resets every setting.
    settings_.reset();
    // The service's address is given again because ending the old settings has reset it too.
    settings_ = std::make_unique<test_support::ScopedSettings>(
        std::map<std::string, std::string>{
            {"updateHost", "http://" + server_.host()},
            {"domainConfAddresses", list}});
    ASSERT_TRUE(settings_->loaded());
  }
  void RouteConf(const std::string& prefix, const std::string& login_url) {
    // A "-" stands for an answer without any login address, while an empty string sends a loginUrl
    // that is present but empty; both must be passed over.
    const std::string body =
        login_url == "-"
            ? "{}"
            : "{\"data\":{\"more\":{\"loginUrl\":\"" + login_url + "\"}}}";
    server_.Route(prefix + "/v1/appMatrix/domain/config",
                  FakeResponse{200, body, "application/json"});
  }
  // The prefixes asked, in order.
  std::vector<std::string> Asked() const {
    // Covers every run since the start of the test, so a caller interested in the latest run has
    // to take the end of the list.
    std::vector<std::string> asked;
    for (const RecordedRequest& request : server_.requests()) {
      const size_t end = request.path.find("/v1/appMatrix/domain/config");
      if (end != std::string::npos)
        asked.push_back(request.path.substr(0, end));
    }
    return asked;
  }
  void Download() {
    OnTask([this] { client_updater_->DownloadDomainConf(false); });
  }
};

// The addresses are tried in a varying order, so one to three requests may be seen. The test
// therefore checks only that the good one came last and that none was asked twice.
TEST_F(DomainConfDownloadTest, TheFirstUsableAnswerIsStoredAndEndsTheTries) {
  const std::string stored = client::browser::tavri::DomainConfFilePath();
  ASSERT_TRUE(test_support::WriteFile(stored, "https://old.example/login"));
  RouteConf("/empty", "");
  RouteConf("/script", "javascript:alert(1)");
  RouteConf("/good", "http://127.0.0.1:9/course/index.html?v=%lld");
  SetAddresses({"/empty", "/script", "/good"});
  MakeUpdaters();
  const int succeeded = CountInLogs("succeeded");
  Download();
  ASSERT_TRUE(WaitForLogCount("succeeded", succeeded + 1));
  const std::vector<std::string> asked = Asked();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), "/good");
  EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(),
            asked.size());
  // The "%lld" is stored as it came, with no number put in its place.
  EXPECT_EQ(ReadFile(stored), "http://127.0.0.1:9/course/index.html?v=%lld");
  // The post names this client.
  const RecordedRequest request = server_.requests().back();
  EXPECT_EQ(request.body, "{\"did\":\"12345678\",\"hostVersion\":\"" +
                              client::ClientVersion() +
                              "\",\"mCode\":\"pc\",\"pClient\":2}");
}

TEST_F(DomainConfDownloadTest, WithNoUsableAnswerTheStoredAddressStays) {
  const std::string stored = client::browser::tavri::DomainConfFilePath();
  ASSERT_TRUE(test_support::WriteFile(stored, "https://old.example/login"));
  std::string refused;
  {
    // Lives just long enough to yield an address; once the server is gone, connecting there fails,
    // which gives a try without any answer.
    FakeHttpServer gone;
    refused = gone.url("");
  }
  RouteConf("/nothing", "-");
  // Must come before the new object is made: an old one ended afterwards would reset the new
  // settings as well.
  settings_.reset();
  settings_ = std::make_unique<test_support::ScopedSettings>(
      "domainConfAddresses", refused + "," + server_.url("/nothing"));
  ASSERT_TRUE(settings_->loaded());
  MakeUpdaters();
  const int tries = CountInLogs("try http://");
  const int answers = CountInLogs("response:");
  Download();
  // A "response:" line is logged for the unreachable address too, so two lines mean that both
  // tries are over.
  ASSERT_TRUE(WaitForLogCount("response:", answers + 2));
  // Exactly two tries: neither the failed connection nor the unusable answer is repeated.
  EXPECT_EQ(CountInLogs("try http://"), tries + 2);
  EXPECT_EQ(ReadFile(stored), "https://old.example/login");
}

TEST_F(DomainConfDownloadTest, TheOrderOfTheAddressesDiffersFromRunToRun) {
  const std::vector<std::string> prefixes = {"/a", "/b", "/c",
                                             "/d", "/e", "/f"};
  // No address gives a usable answer, so a run does not stop early and its full order can be seen.
  for (const std::string& prefix : prefixes)
    RouteConf(prefix, "-");
  SetAddresses(prefixes);
  MakeUpdaters();
  std::set<std::vector<std::string>> orders;
  const int answers = CountInLogs("response:");
  // Six addresses have 720 orders: two equal runs in a row are rare, ten
  // equal runs never happen.
  for (int run = 1; run <= 10 && orders.size() < 2; ++run) {
    Download();
    // The last answer handled, the list is free for the next run.
    ASSERT_TRUE(WaitForLogCount(
        "response:", answers + static_cast<int>(prefixes.size()) * run));
    // Each run tries every address once.
    const std::vector<std::string> asked = Asked();
    // Cuts the last six requests out of the growing list, which are the ones of this run.
    std::vector<std::string> this_run(asked.end() - prefixes.size(),
                                      asked.end());
    EXPECT_EQ(std::set<std::string>(this_run.begin(), this_run.end()).size(),
              prefixes.size());
    // The set keeps equal orders once, so its second entry proves that two runs differed and ends
    // the loop.
    orders.insert(this_run);
  }
  EXPECT_GE(orders.size(), 2u);
}

}  // namespace
