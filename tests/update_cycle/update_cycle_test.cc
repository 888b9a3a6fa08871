// The whole update cycle with the built client in an installed tree of its
// own, started as a user starts it, against a fake update service on
// 127.0.0.1: the service offers the same client as a later version (a copy
// of the tree, signed with the build's test key); the running client
// downloads it; at its exit the user declines the offer, at the next start
// accepts it; the unpacking tool installs the tree and starts the client
// again, which runs as the new version and cleans the update folder.
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "app/cache_path.h"
#include "include/cef_parser.h"
#include "tests/support/child_process.h"
#include "tests/support/client_harness.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/folder_watch.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/request_gate.h"
#include "tests/support/temp_home.h"
#include "tests/support/thread_result.h"
#include "tests/support/zip_builder.h"
#include "tools/update_signer/update_signing.h"
#include "util/client_version.h"
#include "util/md5_ctx_new.h"

namespace {

namespace fs = std::filesystem;
using test_support::ChildProcess;
using test_support::FakeResponse;
using test_support::ReadFile;
using test_support::RecordedRequest;

constexpr int kStepMs = 120000;
constexpr char kAccept[] = "Return";   // the default button, "启动升级"
constexpr char kDecline[] = "Escape";  // closing the alert declines

// The start page: tells the test which version answers the bridge, then
// waits for the test's word to shut the client down.
constexpr char kStartPage[] = R"(<!doctype html><p>classroom</p><script>
function ask(funcName) {
  return new Promise(done => cefQuery({
    request: JSON.stringify({funcName: funcName}),
    onSuccess: done, onFailure: (c, m) => done('failure ' + c + ' ' + m)}));
}
(async () => {
  const version = await ask('GetVersion');
  await fetch('/seen', {method: 'POST', body: version});
  const word = await (await fetch('/command')).text();
  if (word === 'shutdown') ask('Shutdown');
})();
</script>)";

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// An installed tree of the built client at |root| whose executable is
// |client|.
bool LayOutTree(const std::string& root, const std::string& client) {
  std::error_code ec;
  const fs::path tree(root);
  const fs::path build(SOLVENDA_BUILD_TREE);
  fs::create_directories(tree / "bin", ec);
  fs::create_directories(tree / "share/applications", ec);
  fs::copy_file(client, tree / "bin/solvenda", ec);
  if (ec)
    return false;
  fs::permissions(tree / "bin/solvenda", fs::perms(0755), ec);
  for (const char* folder : {"Frameworks", "Resources"}) {
    fs::copy(build / folder, tree / folder, fs::copy_options::recursive, ec);
    if (ec)
      return false;
  }
  return test_support::WriteFile(
      (tree / "share/applications/solvenda.desktop").string(),
      "[Desktop Entry]\nType=Application\nName=Solvenda\n");
}

// Answers the client's native alert as a user does at the keyboard, once
// it is on screen (the alert of |client|) and has the keyboard: the window
// manager's activation comes before the input focus, and a key pressed in
// between would reach another window.
int AnswerAlert(pid_t client,
                const std::string& key,
                const std::string& output) {
  // A window that goes while xdotool walks the tree (the main window, at
  // the exit) ends its search with an X error: search again.
  int status = -1;
  for (int attempt = 0; attempt < 5 && status != 0; ++attempt) {
    ChildProcess xdotool;
    if (!xdotool.Start(
            {"/usr/bin/xdotool", "search", "--sync", "--all", "--onlyvisible",
             "--pid", std::to_string(client), "--name", "^Tavri$",
             "windowactivate", "--sync", "%1", "windowfocus", "--sync", "%1",
             "key", "--clearmodifiers", key},
            output)) {
      return -1;
    }
    status = xdotool.Wait(kStepMs);
  }
  return status;
}

// The pid of the client the unpacking tool started, from its log.
pid_t StartedClientPid(const std::string& tool_log) {
  std::smatch match;
  const std::regex started(R"(started \S+/bin/solvenda \(pid (\d+)\))");
  if (!std::regex_search(tool_log, match, started))
    return -1;
  return static_cast<pid_t>(std::stol(match[1].str()));
}

// Waits for a process that is not this one's child to end.
bool WaitForEnd(pid_t pid, int timeout_ms) {
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0)
    return errno == ESRCH;  // already gone
  pollfd events = {fd, POLLIN, 0};
  const bool ended = poll(&events, 1, timeout_ms) == 1;
  close(fd);
  return ended;
}

class UpdateCycleTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::string(SOLVENDA_UPDATE_TEST_PRIVATE_KEY).empty())
      GTEST_SKIP() << "this build has the publisher's key, no test key";
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "no display for the client";
    ASSERT_TRUE(bus_.Start(SOLVENDA_DBUS_CONFIG));
    // The client's profile (this program's own is named after it).
    profile_ = client::GetCacheProfilesPath();
    update_folder_ = profile_ + "/update_temp";
    fs::create_directories(update_folder_);
    tree_ = dir_.path() + "/install/solvenda";
    ASSERT_TRUE(LayOutTree(tree_, SOLVENDA_CLIENT_PATH));

    // The later version: the same tree with the later client.
    const std::string next_tree = dir_.path() + "/next/solvenda";
    ASSERT_TRUE(LayOutTree(next_tree, SOLVENDA_NEXT_CLIENT_PATH));
    package_name_ = std::string("solvenda-") + SOLVENDA_NEXT_VERSION + ".zip";
    const std::string package = dir_.path() + "/" + package_name_;
    ASSERT_TRUE(
        test_support::WriteZip(package, test_support::TreeEntries(next_tree)));
    const std::string key = update_signing::PrivateKeyFromText(
        ReadFile(SOLVENDA_UPDATE_TEST_PRIVATE_KEY));
    const std::string signature = update_signing::SignPackage(
        package, SOLVENDA_NEXT_VERSION, package_name_, key);
    ASSERT_FALSE(signature.empty());
    const std::string md5 = MD5_CTX_NEW::GetFileMd5(package);

    server_.Route("/course/index.html",
                  FakeResponse{200, kStartPage, "text/html"});
    server_.Route("/seen", [this](const RecordedRequest& request) {
      seen_.Add(request.body);
      return FakeResponse{200, "ok"};
    });
    server_.Route("/command", command_.Hold(FakeResponse{200, "shutdown"}));
    server_.Route("/client/heartbeat", [this](const RecordedRequest& request) {
      checks_.Add(request.body);
      return FakeResponse{200, Offer(), "application/json"};
    });
    server_.Route("/client/hotfixPatch",
                  FakeResponse{200, R"({"code":500,"msg":"no patch"})"});
    server_.Route(
        "/pkg/update.xml",
        FakeResponse{200, update_signing::DescriptionXml(md5, signature),
                     "text/xml"});
    server_.Route("/pkg/" + package_name_,
                  FakeResponse{200, ReadFile(package), "application/zip"});
    server_.Route("/backend/info", [this](const RecordedRequest& request) {
      reports_.Add(request.body);
      return FakeResponse{200, "{}"};
    });
    const std::string start = server_.url("/course/index.html?v=%lld");
    server_.Route(
        "/conf/v1/appMatrix/domain/config",
        FakeResponse{200,
                     "{\"data\":{\"more\":{\"loginUrl\":\"" + start + "\"}}}",
                     "application/json"});

    // What every start of the client reads, the restarted one too.
    const std::string base = "http://" + server_.host();
    std::string settings = "{";
    for (const auto& [key_name, value] : std::map<std::string, std::string>{
             {"classroomHost", server_.host()},
             {"serviceOrigins", base},
             {"updateHost", base},
             {"updateReportHost", base},
             {"domainConfAddresses", base + "/conf"},
             {"logUploadHost", base}}) {
      if (settings.size() > 1)
        settings += ",";
      settings.append("\"").append(key_name).append("\":\"").append(value);
      settings += "\"";
    }
    settings += "}";
    ASSERT_TRUE(test_support::WriteFile(profile_ + "/settings.json", settings));
    chmod((profile_ + "/settings.json").c_str(), 0600);
    ASSERT_TRUE(test_support::WriteFile(profile_ + "/domain_conf", start));
  }

  void TearDown() override {
    command_.Open();
    if (new_client_ > 0 && !WaitForEnd(new_client_, 10000))
      kill(new_client_, SIGKILL);
  }

  std::string Offer() const {
    return std::string(
               R"({"code":200,"msg":"ok","data":{"updateStrategy":"",)") +
           "\"version\":\"" + SOLVENDA_NEXT_VERSION +
           "\",\"deployType\":0,\"updates\":[{\"fileName\":\"" + package_name_ +
           "\",\"url\":\"" + server_.url("/pkg/" + package_name_) +
           "\"},{\"fileName\":\"update.xml\",\"url\":\"" +
           server_.url("/pkg/update.xml") + "\"}]}}";
  }
  std::string Client() const { return tree_ + "/bin/solvenda"; }
  std::string Output(int run) const {
    return dir_.path() + "/run" + std::to_string(run) + ".txt";
  }
  // What went on, for a failure's message.
  std::string Diagnosis() const {
    std::string text = test_support::ClientHarness::ReadLogs();
    for (int run = 1; run <= 2; ++run)
      text += "\n--- run " + std::to_string(run) + "\n" + ReadFile(Output(run));
    return text.size() > 20000 ? text.substr(text.size() - 20000) : text;
  }
  // The "isUpdate" of report |index|; -1 when there is none.
  int ReportedChoice(size_t index) const {
    const std::vector<std::string> reports = reports_.values();
    if (index >= reports.size())
      return -1;
    CefRefPtr<CefValue> value = CefParseJSON(reports[index], JSON_PARSER_RFC);
    if (!value || value->GetType() != VTYPE_DICTIONARY)
      return -1;
    return value->GetDictionary()->GetDictionary("params")->GetInt("isUpdate");
  }
  // The package downloaded whole.
  bool PackageDownloaded() const {
    const std::string package = update_folder_ + "/" + package_name_;
    return Exists(update_folder_ + "/updatercfg.xml") && Exists(package) &&
           MD5_CTX_NEW::GetFileMd5(package) ==
               MD5_CTX_NEW::GetFileMd5(dir_.path() + "/" + package_name_);
  }

  test_support::PrivateSessionBus bus_;
  test_support::TempDir dir_;
  test_support::FakeHttpServer server_;
  test_support::RequestGate command_;
  test_support::ThreadResults<std::string> seen_;
  test_support::ThreadResults<std::string> checks_;
  test_support::ThreadResults<std::string> reports_;
  std::string profile_;
  std::string update_folder_;
  std::string tree_;
  std::string package_name_;
  pid_t new_client_ = -1;
};

TEST_F(UpdateCycleTest, DownloadedNextStartInstalledAndRunAsTheNewVersion) {
  const std::string old_client = ReadFile(Client());

  // Run 1: the installed version downloads the offer.
  {
    ChildProcess client;
    ASSERT_TRUE(client.Start({Client()}, Output(1)));
    ASSERT_TRUE(seen_.WaitForCount(1, kStepMs)) << Diagnosis();
    EXPECT_NE(seen_.values()[0].find("\"version\":\"" +
                                     client::ClientVersion() + "\""),
              std::string::npos)
        << seen_.values()[0];
    test_support::FolderWatch watch(update_folder_);
    ASSERT_TRUE(watch.watching());
    ASSERT_TRUE(watch.WaitUntil([&] { return PackageDownloaded(); }, kStepMs))
        << Diagnosis();
    // The user ends the client and declines the offer at its exit.
    command_.Let(1);
    EXPECT_EQ(AnswerAlert(client.pid(), kDecline, dir_.path() + "/alert1.txt"),
              0)
        << ReadFile(dir_.path() + "/alert1.txt") << Diagnosis();
    const int status = client.Wait(kStepMs);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Diagnosis();
    ASSERT_TRUE(reports_.WaitForCount(1, kStepMs));
    EXPECT_EQ(ReportedChoice(0), 0);
    // Declined: the offer waits for the next start.
    EXPECT_TRUE(PackageDownloaded());
    EXPECT_EQ(ReadFile(Client()), old_client);
  }

  // Run 2: the next start asks, the user accepts, the client ends and the
  // unpacking tool takes over.
  {
    ChildProcess client;
    ASSERT_TRUE(client.Start({Client()}, Output(2)));
    EXPECT_EQ(AnswerAlert(client.pid(), kAccept, dir_.path() + "/alert2.txt"),
              0)
        << ReadFile(dir_.path() + "/alert2.txt") << Diagnosis();
    const int status = client.Wait(kStepMs);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Diagnosis();
    ASSERT_TRUE(reports_.WaitForCount(2, kStepMs));
    EXPECT_EQ(ReportedChoice(1), 1);
  }

  // The client the tool started is the new version: its bridge says so,
  // it asks the service as that version, and it has cleaned up.
  ASSERT_TRUE(seen_.WaitForCount(2, kStepMs)) << Diagnosis();
  EXPECT_NE(seen_.values()[1].find(std::string("\"version\":\"") +
                                   SOLVENDA_NEXT_VERSION + "\""),
            std::string::npos)
      << seen_.values()[1];
  std::string tool_log;
  for (const auto& entry : fs::recursive_directory_iterator(profile_)) {
    if (entry.path().filename() == "unpacker.log")
      tool_log = ReadFile(entry.path().string());
  }
  new_client_ = StartedClientPid(tool_log);
  ASSERT_GT(new_client_, 0) << tool_log;
  EXPECT_EQ(ReadFile(Client()), ReadFile(SOLVENDA_NEXT_CLIENT_PATH));
  EXPECT_FALSE(Exists(update_folder_)) << Diagnosis();
  EXPECT_FALSE(Exists(dir_.path() + "/install/.solvenda.previous"));
  EXPECT_FALSE(Exists(dir_.path() + "/install/.solvenda.staging"));
  EXPECT_TRUE(Exists(tree_ + "/share/applications/solvenda.desktop"));
  // Its start-up check may still be on its way.
  bool asked_as_new = false;
  for (size_t seen = 0;
       !asked_as_new && checks_.WaitForCount(seen + 1, kStepMs);) {
    const std::vector<std::string> bodies = checks_.values();
    for (; seen < bodies.size(); ++seen) {
      asked_as_new |=
          bodies[seen].find(std::string("\"version\":\"") +
                            SOLVENDA_NEXT_VERSION + "\"") != std::string::npos;
    }
  }
  EXPECT_TRUE(asked_as_new);

  // The user ends the new client; nothing is offered any more.
  command_.Let(1);
  ASSERT_TRUE(WaitForEnd(new_client_, kStepMs)) << Diagnosis();
  new_client_ = -1;
  EXPECT_EQ(reports_.values().size(), 2u);
}

}  // namespace
