// Installing a downloaded update at start-up, as the client's update hook
// does, on a laid-out installed tree with the real unpacking tool and a
// fake report endpoint: every refusal removes what it must and starts
// nothing, a declined offer is reported and keeps the files, an accepted
// one is reported and installed by the tool.
#include <gtk/gtk.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "diagnostics/file_logger.h"
#include "include/cef_parser.h"
#include "tests/support/alert_answerer.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/stand_in_client_tree.h"
#include "tests/support/temp_home.h"
#include "tests/support/zip_builder.h"
#include "tools/update_signer/update_signing.h"
#include "updater/package_signature.h"
#include "updater/update_config.h"
#include "updater/update_installer.h"
#include "util/md5_ctx_new.h"

namespace {

namespace fs = std::filesystem;
using client::UpdateInstaller;
using client::UpdateInstallSetup;
using client::browser::tavri::UpdateConfig;
using test_support::AlertAnswerer;
using test_support::ReadFile;

// The cases are measured against this version: 11.14.3.0901 lies below it, kNewer lies one step
// above it in the last group, and kLocal itself stands for an offer of what already runs.
constexpr char kLocal[] = "11.14.3.0902";
constexpr char kNewer[] = "11.14.3.0903";
constexpr char kPackageName[] = "solvenda-11.14.3.0903.zip";
// The button labels serve twice, as the answer given to AlertAnswerer and as the expected text of
// the recorded buttons, so they must match the installer's labels character for character.
constexpr char kAccept[] = "启动升级";
constexpr char kDecline[] = "取消升级";

// Looks at the entry itself without following links, so a dangling link still counts as existing.
// A path whose status cannot be read counts as absent instead of throwing.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Each test gets a fresh folder, server and tree. OfferPackage() lays the files out,
// RunInstaller() acts as one client start on them, and Reports() and Logs() read back what that
// start left behind. Members are destroyed in reverse order, so the override of the report host
// goes before the server it points to, and the folder goes last.
class UpdateInstallerTest : public testing::Test {
 protected:
  void SetUp() override {
    // OfferPackage() signs with this key, and the installer checks against the key from
    // BuiltInUpdateKey(), so the two must be a pair. A skip in SetUp() also keeps the test body
    // from running.
    if (std::string(SOLVENDA_UPDATE_TEST_PRIVATE_KEY).empty())
      GTEST_SKIP() << "this build has the publisher's key, no test key";
    const char* display = getenv("DISPLAY");
    // gtk_init_check() returns false where gtk_init() would end the whole test process, which lets
    // a machine without a usable display skip.
    if (!display || !*display || !gtk_init_check(nullptr, nullptr))
      GTEST_SKIP() << "no display for the alert";
    FileLogger::Instance()->SetModuleName("browser");
    FileLogger::Instance()->MakeLogFolder();
    private_key_ = update_signing::PrivateKeyFromText(
        ReadFile(SOLVENDA_UPDATE_TEST_PRIVATE_KEY));
    ASSERT_FALSE(private_key_.empty());
    server_.Route("/backend/info", test_support::FakeResponse{200, "{}"});
    // Sends the installer's reports to the fake server, where Reports() finds them among the
    // recorded requests.
    settings_ = std::make_unique<test_support::ScopedSettings>(
        "updateReportHost", "http://" + server_.host());

    profile_ = dir_.path() + "/Profiles";
    // The trailing slash is needed: package() and config_path() append file names directly to this
    // string.
    update_folder_ = profile_ + "/update_temp/";
    tree_ = dir_.path() + "/solvenda";
    fs::create_directories(update_folder_);
    ASSERT_TRUE(test_support::LayOutStandInTree(tree_, "old"));
    // copy_file() without options throws if the target exists, so this relies on the laid-out tree
    // having no miniunz of its own.
    fs::copy_file(SOLVENDA_UNPACKER_PATH, tree_ + "/Frameworks/miniunz");
    // The unpacking tool writes unpacker.log here; the installer's own lines go to FileLogger's
    // folder, which Logs() reads.
    logs_ = dir_.path() + "/logs";
    fs::create_directories(logs_);
  }

  // A signed package of the stand-in client of |content_version| in the
  // update folder, and a configuration offering it as |version|.
  void OfferPackage(const std::string& version,
                    const std::string& signed_version,
                    const std::string& content_version = "new") {
    // The archive has to be complete before the MD5 and the signature below are computed, since
    // both are taken from the file on disk.
    ASSERT_TRUE(test_support::WriteZip(
        package(), test_support::StandInClientPackage(content_version)));
    config_.version = version;
    config_.force_update = "0";
    // The last segment equals the file name in package(); a case that changes only this URL no
    // longer names the file that lies in the folder.
    config_.zipurl = std::string("http://127.0.0.1/pkg/") + kPackageName;
    config_.zipmd5 = MD5_CTX_NEW::GetFileMd5(package());
    // The signed version is separate from the offered one so that a case can sign for 11.14.2.0001
    // while the configuration claims 11.14.3.0903.
    config_.zipsignature = update_signing::SignPackage(
        package(), signed_version, kPackageName, private_key_);
    config_.deploy_type = "0";
    WriteConfig();
  }
  // The installer is given folders, not config_, so a change to config_ takes effect only once
  // this has written it out again.
  void WriteConfig() {
    ASSERT_TRUE(test_support::WriteFile(
        config_path(), client::browser::tavri::UpdateConfigText(config_)));
  }

  // Builds a new installer on each call, as a new start of the client would, so only the files
  // carry over between calls. The tests expect true when the tool was started and false for a
  // refusal or a declined offer.
  bool RunInstaller() {
    UpdateInstallSetup setup;
    setup.profile_folder = profile_;
    setup.executable = tree_ + "/bin/solvenda";
    setup.log_folder = logs_;
    setup.local_version = kLocal;
    setup.public_key = client::browser::tavri::BuiltInUpdateKey();
    return UpdateInstaller(setup).Run();
  }

  // The reports that arrived, parsed.
  std::vector<CefRefPtr<CefDictionaryValue>> Reports() {
    std::vector<CefRefPtr<CefDictionaryValue>> reports;
    for (const test_support::RecordedRequest& request : server_.requests()) {
      // A body that is not valid JSON gives a null value and is passed over, so a malformed report
      // shows up as a missing one in the counts the tests check.
      CefRefPtr<CefValue> value = CefParseJSON(request.body, JSON_PARSER_RFC);
      if (request.path == "/backend/info" && value &&
          value->GetType() == VTYPE_DICTIONARY) {
        reports.push_back(value->GetDictionary());
      }
    }
    return reports;
  }

  std::string package() const { return update_folder_ + kPackageName; }
  std::string config_path() const { return update_folder_ + "updatercfg.xml"; }
  // This run's log files.
  std::string Logs() {
    // Lines still buffered in the logger would otherwise be missing from the files read below.
    EXPECT_TRUE(FileLogger::Instance()->Flush());
    std::string text;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range, and so an empty
    // text, instead of an exception.
    for (const auto& entry :
         fs::directory_iterator(FileLogger::Instance()->LogPath(), ec)) {
      if (entry.is_regular_file(ec))
        text += ReadFile(entry.path().string());
    }
    return text;
  }

  test_support::TempDir dir_;
  test_support::FakeHttpServer server_;
  std::unique_ptr<test_support::ScopedSettings> settings_;
  std::string private_key_;
  std::string profile_;
  std::string update_folder_;
  std::string tree_;
  std::string logs_;
  UpdateConfig config_;
};

TEST_F(UpdateInstallerTest, RefusalsStartNothingAndRemoveWhatTheyMust) {
  // Which of the two files, configuration and package, may remain after a refusal. kNothing also
  // requires the update folder itself to be gone.
  enum class Left { kNothing, kConfigOnly, kPackageOnly, kBoth };
  struct Case {
    const char* what;
    std::string version;
    std::string signed_version;
    // A plain function pointer, so the lambdas cannot capture and get the tree as an argument. It
    // is null where the two versions alone make the case.
    void (*change)(UpdateConfig&, const std::string& tree);
    Left left;
  } cases[] = {
      {"an older version", "11.14.3.0901", "11.14.3.0901", nullptr,
       Left::kNothing},
      {"the running version", kLocal, kLocal, nullptr, Left::kNothing},
      {"an older version of deployment type 5", "11.14.2.0902", "11.14.2.0902",
       [](UpdateConfig& c, const std::string&) { c.deploy_type = "5"; },
       Left::kNothing},
      {"a wrong MD5", kNewer, kNewer,
       [](UpdateConfig& c, const std::string&) {
         c.zipmd5 = "00000000000000000000000000000000";
       },
       Left::kConfigOnly},
      {"no signature", kNewer, kNewer,
       [](UpdateConfig& c, const std::string&) { c.zipsignature.clear(); },
       Left::kConfigOnly},
      {"a bad signature", kNewer, kNewer,
       [](UpdateConfig& c, const std::string&) {
         // Changes the first character for certain while keeping the length: a signature starting
         // with A gets B, and one starting with anything else gets A.
         c.zipsignature[0] = c.zipsignature[0] == 'A' ? 'B' : 'A';
       },
       Left::kConfigOnly},
      // An older package signed as such, offered as a newer version.
      {"a signature made for another version", kNewer, "11.14.2.0001", nullptr,
       Left::kConfigOnly},
      {"a package name of \"..\"", kNewer, kNewer,
       [](UpdateConfig& c, const std::string&) {
         // The real package stays in the folder under its usual name, so this case shows that
         // neither file is touched when the URL yields no usable name.
         c.zipurl = "http://127.0.0.1/pkg/..";
       },
       Left::kBoth},
      {"a missing unpacker", kNewer, kNewer,
       [](UpdateConfig&, const std::string& tree) {
         fs::remove(tree + "/Frameworks/miniunz");
       },
       Left::kPackageOnly},
      {"a tree that is no installed tree", kNewer, kNewer,
       [](UpdateConfig&, const std::string& tree) {
         // One extra file at the top is enough to make the tree unacceptable, although the package
         // and its signature are good.
         test_support::WriteFile(tree + "/README", "x");
       },
       Left::kBoth},
  };
  // Lives across all cases, so an alert raised by any of them is recorded and found by the check
  // after the loop.
  AlertAnswerer alerts(kDecline);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous pass ended by removing this folder, and OfferPackage() needs it to write into.
    fs::create_directories(update_folder_);
    OfferPackage(c.version, c.signed_version);
    // Runs after OfferPackage(), so the MD5 and signature were made for the good package and only
    // the one changed detail is wrong. The configuration is then written a second time to reach
    // the installer.
    if (c.change) {
      c.change(config_, tree_);
      WriteConfig();
    }
    EXPECT_FALSE(RunInstaller());
    const bool config_left = Exists(config_path());
    const bool package_left = Exists(package());
    EXPECT_EQ(config_left,
              c.left == Left::kConfigOnly || c.left == Left::kBoth);
    EXPECT_EQ(package_left,
              c.left == Left::kPackageOnly || c.left == Left::kBoth);
    if (c.left == Left::kNothing) {
      EXPECT_FALSE(Exists(update_folder_)) << "the update folder stays";
    }
    EXPECT_EQ(ReadFile(tree_ + "/Resources/page.html"), "<p>old</p>");
    // Restore what a case changed in the tree.
    fs::remove(tree_ + "/README");
    // Only the missing-unpacker case takes the tool away; copying over an existing one would
    // throw.
    if (!Exists(tree_ + "/Frameworks/miniunz"))
      fs::copy_file(SOLVENDA_UNPACKER_PATH, tree_ + "/Frameworks/miniunz");
    // Clears what a case was allowed to leave, so that a leftover file cannot satisfy the next
    // case's checks.
    fs::remove_all(update_folder_);
  }
  EXPECT_TRUE(alerts.alerts().empty()) << "a refused package was offered";
  EXPECT_TRUE(Reports().empty());
  // The text joins the lines of all cases, so a match shows that a reason was logged, not which
  // case logged it.
  const std::string logs = Logs();
  for (const char* line :
       {"ret:1", "MD5 is not equal", "the package has no signature",
        "the package's signature does not verify", "zip file name is null",
        "miniunz file does not exist", "not an installed tree"}) {
    EXPECT_NE(logs.find(line), std::string::npos) << line;
  }
}

TEST_F(UpdateInstallerTest, ADeclinedOfferIsReportedAndAskedAgainNextTime) {
  OfferPackage(kNewer, kNewer);
  // OfferPackage() has already written an unforced offer, so the forced one must be written over
  // it before the first start.
  config_.force_update = "1";
  WriteConfig();
  {
    // A forced update has only the one button; closing the alert declines.
    AlertAnswerer alerts("");
    EXPECT_FALSE(RunInstaller());
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].header, "Tavri");
    EXPECT_EQ(alerts.alerts()[0].message, "发现新版本, 启动升级");
    EXPECT_EQ(alerts.alerts()[0].buttons, std::vector<std::string>{kAccept});
  }
  config_.force_update = "0";
  WriteConfig();
  {
    // A new answerer starts with an empty list, so one alert is expected again. No package is laid
    // out anew: this second offer works only because the first refusal kept the file.
    AlertAnswerer alerts(kDecline);
    EXPECT_FALSE(RunInstaller());
    ASSERT_EQ(alerts.alerts().size(), 1u);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(alerts.alerts()[0].buttons,
              (std::vector<std::string>{kDecline, kAccept}));
  }
  EXPECT_TRUE(Exists(config_path()));
  EXPECT_TRUE(Exists(package()));
  EXPECT_EQ(ReadFile(tree_ + "/Resources/page.html"), "<p>old</p>");

  std::vector<CefRefPtr<CefDictionaryValue>> reports = Reports();
  // Stops the test here on a wrong count, as the loop below ties each report to its offer by
  // position.
  ASSERT_EQ(reports.size(), 2u);
  for (size_t i = 0; i < reports.size(); ++i) {
    CefRefPtr<CefDictionaryValue> report = reports[i];
    EXPECT_EQ(report->GetString("name").ToString(), "tv-nl-live-c");
    EXPECT_EQ(report->GetInt("env"), 9);
    EXPECT_EQ(report->GetString("ver").ToString(), "backend");
    EXPECT_EQ(report->GetString("user_number").ToString(), "123456");
    EXPECT_EQ(report->GetString("event_id").ToString().size(), 17u);
    EXPECT_FALSE(report->GetString("t").ToString().empty());
    CefRefPtr<CefDictionaryValue> params = report->GetDictionary("params");
    ASSERT_TRUE(params);
    EXPECT_EQ(params->GetString("old_version").ToString(), kLocal);
    EXPECT_EQ(params->GetString("new_version").ToString(), kNewer);
    EXPECT_EQ(params->GetString("system").ToString(), "linux");
    // Report 0 comes from the forced start and must carry 1; report 1 comes from the unforced
    // start and must carry 0.
    EXPECT_EQ(params->GetInt("isForceUpdate"), i == 0 ? 1 : 0);
    EXPECT_EQ(params->GetInt("isUpdate"), 0);
  }
}

TEST_F(UpdateInstallerTest, AnAcceptedOfferIsReportedAndInstalled) {
  OfferPackage(kNewer, kNewer);
  AlertAnswerer alerts(kAccept);
  EXPECT_TRUE(RunInstaller());
  ASSERT_EQ(alerts.alerts().size(), 1u);
  // The tool is this process's child; it ends once the new client started.
  int status = 0;
  // Run() returns while the tool may still be working, so the log, the tree and the started file
  // may be read only after this wait. If no child was started, waitpid() fails at once with -1 and
  // the test stops instead of hanging.
  ASSERT_GT(waitpid(-1, &status, 0), 0);
  const std::string tool_log = ReadFile(logs_ + "/unpacker.log");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << tool_log;
  // The search text ends with the tree's path, so whatever follows it on that line, such as a
  // trailing slash, does not matter.
  EXPECT_NE(tool_log.find("client:" + tree_ + "/bin/./solvenda, package:" +
                          package() + ", tree:" + tree_),
            std::string::npos)
      << tool_log;
  EXPECT_EQ(ReadFile(tree_ + "/Resources/page.html"), "<p>new</p>");
  // An exact match: the new client started once, and the old one was not started beside it.
  EXPECT_EQ(ReadFile(dir_.path() + "/started"), "new\n");

  std::vector<CefRefPtr<CefDictionaryValue>> reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]->GetDictionary("params")->GetInt("isUpdate"), 1);
}

}  // namespace
