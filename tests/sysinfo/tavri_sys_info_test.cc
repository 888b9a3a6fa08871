/*
 * Checks TavriSysInfo against the machine the tests run on and against an HTTP server that records
 * its reports. Calls that belong to the object's task thread are posted there through RunOn, which
 * blocks until they have run. The look-ups and transfers they start run on TID_FILE_BACKGROUND, so
 * a test waits either for a marker task on that thread or for the server to have recorded a
 * request. Expected values come from a second source such as /proc, /sys, sysinfo(2) or a shell
 * command, and for most report fields from the object's own getters.
 */
#include "sysinfo/tavri_sys_info.h"

#include <gtest/gtest.h>
#include <sys/sysinfo.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/cef_parser.h"
#include "include/cef_thread.h"
#include "include/cef_waitable_event.h"
#include "sysinfo/cpu_id.h"
#include "tests/support/child_process.h"
#include "tests/support/raw_http_server.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/temp_home.h"
#include "util/app_settings.h"
#include "util/build_config.h"

namespace client::browser::tavri {
namespace {

namespace fs = std::filesystem;
using test_support::RawHttpServer;
using test_support::RecordedRequest;

constexpr int kWaitMs = 10000;

// Bound to the event by reference count, so the event stays alive until the task has run even if
// the waiting side has given up.
void SignalEvent(CefRefPtr<CefWaitableEvent> event) {
  event->Signal();
}

// Runs |work| on |runner| and waits for it.
void RunOn(CefRefPtr<CefTaskRunner> runner, std::function<void()> work) {
  // Resets itself after a wait and starts unsignaled. The posted closure holds its own reference
  // next to this one.
  auto done = CefWaitableEvent::CreateWaitableEvent(true, false);
  // BindOnce takes only lambdas without captures, so the work and the event travel as bound
  // arguments.
  runner->PostTask(CefCreateClosureTask(base::BindOnce(
      [](std::function<void()> work, CefRefPtr<CefWaitableEvent> done) {
        work();
        done->Signal();
      },
      std::move(work), done)));
  // A fatal assertion leaves only this helper. After a timeout the calling test goes on, which is
  // why a caller that needs a result checks it again.
  ASSERT_TRUE(done->TimedWait(kWaitMs));
}

// Waits until the tasks posted to TID_FILE_BACKGROUND so far have run: the
// look-ups of the system-information service and the report transfers.
void WaitForFileThread() {
  // The thread runs its tasks in the order they were posted, so once this marker runs the earlier
  // ones are over. Work posted after this call is not covered, so the call that starts the work
  // has to have run first, as RunOn ensures.
  auto done = CefWaitableEvent::CreateWaitableEvent(true, false);
  ASSERT_TRUE(
      CefPostTask(TID_FILE_BACKGROUND, base::BindOnce(&SignalEvent, done)));
  ASSERT_TRUE(done->TimedWait(kWaitMs));
}

// The first line a command prints.
std::string CommandOutput(const std::vector<std::string>& argv) {
  test_support::ChildProcess child;
  // A command that cannot start and one that gives no line both yield an empty string, which then
  // fails the comparison in the test.
  if (!child.Start(argv))
    return {};
  std::optional<std::string> line = child.ReadLine(kWaitMs);
  child.Wait(kWaitMs);
  return line.value_or("");
}

// Reads a /proc or /sys file and cuts the newlines and spaces at its end: "desk-1 \n" becomes
// "desk-1". Spaces inside the value stay.
std::string SysValue(const std::string& path) {
  std::string text = test_support::ReadFile(path);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text;
}

// An interface counts as wireless when its folder holds a "wireless" or "phy80211" entry. With the
// error_code form a folder that cannot be opened gives an empty loop, and so false, instead of an
// exception.
bool HasWirelessAdapter() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/sys/class/net", ec)) {
    if (fs::exists(entry.path() / "wireless") ||
        fs::exists(entry.path() / "phy80211")) {
      return true;
    }
  }
  return false;
}

// The false asks for %20 rather than a plus sign for a space, the form in which the reports send
// their values.
std::string Encode(const std::string& text) {
  return CefURIEncode(text, false).ToString();
}

class TavriSysInfoTest : public testing::Test {
 protected:
  void SetUp() override {
    thread_ = CefThread::CreateThread("BrowserTaskThread");
    runner_ = thread_->GetTaskRunner();
    info_ = new TavriSysInfo(runner_);
  }
  void TearDown() override {
    // The fixture's reference goes first; Stop then joins the thread, so no task of this test runs
    // on into the next one.
    info_ = nullptr;
    thread_->Stop();
  }

  // Capturing the local by reference works because RunOn blocks until the closure has filled it.
  // The result is null if the wait timed out.
  CefRefPtr<CefDictionaryValue> SystemInfo() {
    CefRefPtr<CefDictionaryValue> dict;
    RunOn(runner_, [&] { dict = info_->GetSystemInfo(); });
    return dict;
  }

  CefRefPtr<CefThread> thread_;
  CefRefPtr<CefTaskRunner> runner_;
  // The fixture keeps a single reference and closures reach the object through the fixture, so
  // HasOneRef can tell whether something else still holds it.
  CefRefPtr<TavriSysInfo> info_;
};

TEST_F(TavriSysInfoTest, SystemInfoHasEachKeyWithItsTypeAndTheMachinesValues) {
  RunOn(runner_, [&] { info_->Fetch(); });
  WaitForFileThread();  // the board's names have arrived
  CefRefPtr<CefDictionaryValue> dict = SystemInfo();
  ASSERT_TRUE(dict);

  // Used in both directions: each key listed must have its type, and the set of keys must match
  // exactly, so a key added to the dictionary fails the test until it is listed here.
  const std::map<std::string, cef_value_type_t> types = {
      {"osVersion", VTYPE_STRING},
      {"cpuInfo", VTYPE_STRING},
      {"totalPhysicalMemory", VTYPE_INT},
      {"freePhysicalMemory", VTYPE_INT},
      {"totalDiskSpace", VTYPE_INT},
      {"freeDiskSpace", VTYPE_INT},
      {"mac", VTYPE_STRING},
      {"host", VTYPE_STRING},
      {"baseBoardInfo", VTYPE_STRING},
      {"totalVideoMemory", VTYPE_INT},
      {"freeVideoMemory", VTYPE_INT},
      {"displayType", VTYPE_LIST},
      {"accountName", VTYPE_STRING},
      {"ssid", VTYPE_STRING},
      {"cpuId", VTYPE_STRING},
      {"cpuType", VTYPE_STRING},
  };
  CefDictionaryValue::KeyList keys;
  dict->GetKeys(keys);
  std::set<std::string> key_set;
  for (const CefString& key : keys)
    key_set.insert(key.ToString());
  std::set<std::string> expected_keys;
  for (const auto& [key, type] : types) {
    expected_keys.insert(key);
    EXPECT_EQ(dict->GetType(key), type) << key;
  }
  EXPECT_EQ(key_set, expected_keys);

  // Values against what the system tells through other ways.
  const std::string os_version =
      CommandOutput({"/bin/sh", "-c",
                     ". /etc/os-release && echo \"${VERSION_ID:-$VERSION}\""});
  // The shell's :- form falls back to VERSION when VERSION_ID is unset or empty.
  EXPECT_EQ(dict->GetString("osVersion").ToString(), os_version);
  EXPECT_EQ(dict->GetString("host").ToString(),
            SysValue("/proc/sys/kernel/hostname"));
  EXPECT_EQ(dict->GetString("cpuId").ToString(), GetCpuId());
  EXPECT_EQ(dict->GetString("baseBoardInfo").ToString(),
            SysValue("/sys/class/dmi/id/board_vendor") + " " +
                SysValue("/sys/class/dmi/id/board_name"));
  // totalram counts in units of mem_unit bytes. Their product is widened to 64 bits before it is
  // cut down to whole megabytes: 8589934592 units of one byte give 8192. Only the total is
  // compared, as free memory changes from one reading to the next.
  struct sysinfo memory = {};
  ASSERT_EQ(sysinfo(&memory), 0);
  EXPECT_EQ(dict->GetInt("totalPhysicalMemory"),
            static_cast<int>(static_cast<uint64_t>(memory.totalram) *
                             memory.mem_unit / (1 << 20)));
  EXPECT_GT(dict->GetInt("totalPhysicalMemory"), 0);
  // Disk and video figures are checked only against each other. The comparison also holds when
  // both are zero, as on a machine whose card tells nothing.
  EXPECT_GE(dict->GetInt("totalDiskSpace"), dict->GetInt("freeDiskSpace"));
  EXPECT_GE(dict->GetInt("totalVideoMemory"), dict->GetInt("freeVideoMemory"));
  EXPECT_FALSE(dict->GetString("accountName").empty());
  if (const char* user = getenv("USER"); user && *user) {
    EXPECT_EQ(dict->GetString("accountName").ToString(), user);
  }
  // The address is one of the machine's adapters (or none at all).
  const std::string mac = dict->GetString("mac").ToString();
  // An empty address is accepted. Otherwise it has to be found among the addresses of all
  // interfaces, without saying which one must be picked.
  if (!mac.empty()) {
    std::set<std::string> addresses;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/sys/class/net", ec))
      addresses.insert(SysValue((entry.path() / "address").string()));
    EXPECT_EQ(addresses.count(mac), 1u) << mac;
  }
}

// The getters are called straight from the test's thread and without a Fetch before them, so they
// have to give their answers without either.
TEST_F(TavriSysInfoTest, GettersAgreeWithTheSystem) {
  const std::string os_name = CommandOutput(
      {"/bin/sh", "-c", ". /etc/os-release && echo \"${NAME:-Linux}\""});
  EXPECT_EQ(info_->GetOsName(), os_name);
  EXPECT_EQ(info_->GetSystemArch(), CommandOutput({"/bin/uname", "-m"}));
#if defined(__x86_64__)
  EXPECT_EQ(info_->GetCpuArch(), "x86_64");
#endif
  EXPECT_EQ(info_->GetHostName(), SysValue("/proc/sys/kernel/hostname"));
  EXPECT_NE(info_->GetCpuBrand(), "");
}

TEST_F(TavriSysInfoTest, WifiDataComesFirstForMacAndGivesTheSsid) {
  if (HasWirelessAdapter())
    GTEST_SKIP() << "this machine's own Wi-Fi adapter would answer first";
  // Fetch and the wait come first so that no look-up is still running when the Wi-Fi data is
  // handed in below.
  RunOn(runner_, [&] { info_->Fetch(); });
  WaitForFileThread();

  // Without Wi-Fi data the first adapter's address stands in.
  CefRefPtr<CefDictionaryValue> before = SystemInfo();
  EXPECT_EQ(before->GetString("mac").ToString(), info_->GetMacAddr());
  EXPECT_EQ(before->GetString("ssid").ToString(), "");

  // Two answers arrive one after the other, and both the address and the name must still come from
  // the first. The name has an accented letter and quotes, which must come through unchanged.
  info_->WifiMacDataReady({"02:00:00:00:00:01"}, {"Café \"net\""});
  info_->WifiMacDataReady({"02:00:00:00:00:02"}, {"Second"});
  CefRefPtr<CefDictionaryValue> after = SystemInfo();
  EXPECT_EQ(after->GetString("mac").ToString(), "02:00:00:00:00:01");
  EXPECT_EQ(after->GetString("ssid").ToString(), "Café \"net\"");
}

TEST_F(TavriSysInfoTest, TheServiceLetsGoOfItsCallbackOnceItAnswered) {
  RunOn(runner_, [&] { info_->Fetch(); });
  // The look-up has to be over before the count is read, since a callback still waiting for its
  // answer may hold a reference.
  WaitForFileThread();
  // Only the test holds the object now: no cycle with the service it keeps.
  EXPECT_TRUE(info_->HasOneRef());
}

class TavriSysInfoReportTest : public TavriSysInfoTest {
 protected:
  // Declared before the settings, whose initializer asks this server for its address; members are
  // initialized in the order they are declared.
  RawHttpServer statistics_;
  test_support::ScopedSettings settings_{"statisticsHost",
                                         "http://" + statistics_.host()};
};

TEST_F(TavriSysInfoReportTest, ReportsReachTheStatisticsHostInOrder) {
  ASSERT_TRUE(settings_.loaded());
  // Taken before the reports are posted, with a second reading after both have arrived, so the
  // time in each report must lie between the two.
  const int64_t before_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::system_clock::now().time_since_epoch())
          .count();
  const std::string token = "tok+1/=";
  const std::string login_url =
      "https://www.solvenda.example/course/index.html?x=1&y=2";
  // Both reports are made in one closure, so the login report is the first request and the
  // enter-room report the second. The loop below relies on that order.
  RunOn(runner_, [&] {
    info_->ReportLogin(token);
    info_->ReportEnterRoom(token, "u1001", 2, login_url);
  });
  ASSERT_TRUE(statistics_.WaitForRequests(2));
  const int64_t after_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::system_clock::now().time_since_epoch())
          .count();
  const std::vector<RecordedRequest> requests = statistics_.requests();
  ASSERT_EQ(requests.size(), 2u);

  // Name and version are joined before encoding, so the comma is encoded too: "Debian
  // GNU/Linux,12" becomes "Debian%20GNU%2FLinux%2C12".
  const std::string os =
      Encode(info_->GetOsName() + "," + info_->GetOsVersion());
  for (size_t i = 0; i < 2; ++i) {
    const bool login = i == 0;
    const RecordedRequest& request = requests[i];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/video/info");
    ASSERT_EQ(request.target, request.path + "?" + request.query);
    const auto pairs = test_support::QueryPairs(request.query);
    // The map serves the look-ups by name but loses order and repeats, so the keys are also
    // gathered from the pairs themselves.
    std::map<std::string, std::string> values(pairs.begin(), pairs.end());
    std::vector<std::string> keys;
    keys.reserve(pairs.size());
    for (const auto& pair : pairs)
      keys.push_back(pair.first);
    // The list grows piece by piece because the two kinds differ in the middle: enter-room adds
    // user_role after user_number and url after product, while login adds update_result after
    // arch.
    std::vector<std::string> expected_keys = {
        "partner_id", "client_type", "hostname",    "time",
        "device_id",  "pc_version",  "sdk_version", "user_number"};
    if (!login)
      expected_keys.push_back("user_role");
    for (const char* key : {"info_type", "type", "os", "cpu", "ram",
                            "play_index", "login_token", "product"}) {
      expected_keys.push_back(key);
    }
    if (!login)
      expected_keys.push_back("url");
    expected_keys.push_back("arch");
    if (login)
      expected_keys.push_back("update_result");
    for (const char* key :
         {"sys_manufacturer", "hardware_manufacturer", "hardware_model_namer",
          "os_version", "os_name", "nb_processors", "gpu_name"}) {
      expected_keys.push_back(key);
    }
    EXPECT_EQ(keys, expected_keys) << request.target;

    EXPECT_EQ(values["partner_id"], client::AppSettings::Get()->PartnerId());
    EXPECT_EQ(values["client_type"], "1");
    EXPECT_EQ(values["hostname"], Encode(info_->GetHostName()));
    const int64_t time = std::stoll(values["time"]);
    EXPECT_GE(time, before_ms);
    EXPECT_LE(time, after_ms);
    EXPECT_EQ(values["play_index"], values["time"]);
    EXPECT_EQ(values["device_id"], Encode(info_->GetMacAddr()));
    EXPECT_EQ(values["pc_version"],
              std::string(build_config::kVersion) + build_config::kBuildSuffix);
    EXPECT_EQ(values["sdk_version"], "0");
    EXPECT_EQ(values["user_number"], login ? "0" : "u1001");
    EXPECT_EQ(values["info_type"], build_config::kReportInfoType);
    EXPECT_EQ(values["type"], "0");
    EXPECT_EQ(values["os"], os);
    EXPECT_EQ(values["cpu"], Encode(info_->GetCpuBrand()));
    // Only the shape is matched, since free memory changes between readings. %3A is the colon and
    // %2C the comma.
    EXPECT_TRUE(std::regex_match(
        values["ram"],
        std::regex("total%3A[0-9]+\\.[0-9]{2}GB%2Cfree%3A[0-9]+\\.[0-9]{2}GB")))
        << values["ram"];
    EXPECT_EQ(values["login_token"], "tok%2B1%2F%3D");
    EXPECT_EQ(values["product"], "zelvo");
    EXPECT_EQ(values["arch"], "");
    EXPECT_EQ(values["os_name"], Encode(info_->GetOsName()));
    EXPECT_EQ(values["os_version"], Encode(info_->GetOsVersion()));
    if (login) {
      EXPECT_EQ(values["update_result"], "-1");
    } else {
      EXPECT_EQ(values["user_role"], "2");
      EXPECT_EQ(values["url"], Encode(login_url));
    }

    // The form: the enter-room report's three pairs, then the empty part.
    ASSERT_FALSE(request.parts.empty()) << request.body;
    EXPECT_EQ(request.parts.back().name, "");
    EXPECT_EQ(request.parts.back().content, "");
    if (login) {
      EXPECT_EQ(request.parts.size(), 1u);
    } else {
      ASSERT_EQ(request.parts.size(), 4u);
      // The address is percent-encoded in the form just as in the query. With the empty part at
      // the end these three make the four parts.
      const std::pair<std::string, std::string> fields[] = {
          {"url", Encode(login_url)},
          {"user_number", "u1001"},
          {"user_role", "2"}};
      for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(request.parts[k].name, fields[k].first);
        EXPECT_EQ(request.parts[k].content, fields[k].second);
      }
    }
  }
}

TEST_F(TavriSysInfoReportTest,
       TheEnterRoomReportIsLoggedWithoutPercentOrSecrets) {
  ASSERT_TRUE(settings_.loaded());
  FileLogger* logger = FileLogger::Instance();
  logger->MakeLogFolder();
  RunOn(runner_, [&] {
    info_->ReportEnterRoom(
        "Zq9SecretToken+/=", "u1001", 2,
        "https://www.solvenda.example/classroom/index.html?token=Ab12Cd34Ef56");
  });
  // The request is awaited and the logger flushed before the files are read, so that the line has
  // reached the disk.
  ASSERT_TRUE(statistics_.WaitForRequests(1));
  ASSERT_TRUE(logger->Flush());

  std::vector<std::string> lines;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(logger->LogPath(), ec)) {
    std::istringstream text(test_support::ReadFile(entry.path().string()));
    for (std::string line; std::getline(text, line);) {
      if (line.find("/video/info?") != std::string::npos)
        lines.push_back(line);
    }
  }
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0];
  EXPECT_NE(
      line.find("http://" + statistics_.host() + "/video/info?partner_id="),
      std::string::npos)
      << line;
  EXPECT_NE(line.find("&user_number=u1001&user_role=2&"), std::string::npos)
      << line;
  EXPECT_EQ(line.find('%'), std::string::npos) << line;
  // Looks for the letters and digits of the token only, because its +/= might be written in
  // another form.
  EXPECT_EQ(line.find("Zq9SecretToken"), std::string::npos) << line;
  EXPECT_EQ(line.find("Ab12Cd34Ef56"), std::string::npos) << line;
}

TEST_F(TavriSysInfoReportTest, ABareStatisticsHostIsNeverReachedInTheClear) {
  test_support::ScopedSettings bare("statisticsHost", statistics_.host());
  ASSERT_TRUE(bare.loaded());
  RunOn(runner_, [&] { info_->ReportLogin("tok"); });
  // Something that must not happen cannot be awaited at the server. ReportLogin has returned by
  // now, so its transfer was queued ahead of the marker.
  WaitForFileThread();  // the transfer has ended
  EXPECT_TRUE(statistics_.requests().empty());
}

}  // namespace
}  // namespace client::browser::tavri
