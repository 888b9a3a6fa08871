/*
 * Decides at start whether a downloaded package is installed, and if so starts the unpacker as a
 * separate process. Run goes through the configuration file, the version, the package's MD5 and
 * signature, the installed tree and the user's answer, and the first one that fails ends it with
 * false, so the client starts as usual. Depending on the failure, the configuration, the package
 * or the whole folder is deleted, or everything is kept for another try. True means the unpacker
 * has been forked and this process has to end.
 */
#include "updater/update_installer.h"

#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "diagnostics/file_logger.h"
#include "include/base/thread_checks.h"
#include "updater/package_signature.h"
#include "updater/radix.h"
#include "updater/update_config.h"
#include "updater/update_message_box.h"
#include "updater/update_report.h"
#include "updater/version_rule.h"
#include "util/app_settings.h"
#include "util/build_config.h"
#include "util/client_version.h"
#include "util/installed_tree.h"
#include "util/md5_ctx_new.h"
#include "util/tavri_util.h"

namespace client {
namespace {

namespace fs = std::filesystem;
using browser::tavri::CheckPackageSignature;
using browser::tavri::PackageSignatureCheck;

constexpr char kSep[] = "/";
constexpr char kReportPath[] = "/backend/info";
constexpr char kProjectName[] = "tv-nl-live-c";
constexpr int kReportEnv = 9;
constexpr char kReportVer[] = "backend";
constexpr char kReportUserNumber[] = "123456";
constexpr long long kEightHoursMs = 28800000;

// The error_code overload keeps a failed lookup from throwing. Links are followed, so one whose
// target is gone counts as absent.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::status(path, ec));
}

void RemoveFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// Works on the text alone and leaves no trailing slash: "/opt/t/bin/app" gives "/opt/t/bin", and a
// second call gives "/opt/t". A file directly under the root gives an empty string.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The local calendar time read as UTC, in milliseconds, less eight hours:
// on a machine in UTC+8 the Unix time in milliseconds.
std::string ReportTimeStamp() {
  struct timeval now = {};
  gettimeofday(&now, nullptr);
  struct tm local = {};
  localtime_r(&now.tv_sec, &local);
  // timegm takes the local fields for UTC, which adds the zone's offset. In UTC+8, Unix second
  // 1000 becomes 29800, and 29800000 ms less 28800000 gives back 1000000 ms.
  const long long seconds = static_cast<long long>(timegm(&local));
  const long long ms = seconds * 1000 + now.tv_usec / 1000 - kEightHoursMs;
  return converIntRadix(ms, 36);
}

}  // namespace

// Members are initialised in the order of their declaration, so setup_ must be declared before
// update_folder_ and that before config_path_. The folder ends in a slash, so file names are
// appended directly.
UpdateInstaller::UpdateInstaller(UpdateInstallSetup setup)
    : setup_(std::move(setup)),
      update_folder_(setup_.profile_folder + kSep +
                     browser::tavri::kUpdateFolderName + kSep),
      config_path_(update_folder_ + browser::tavri::kClientConfigName) {}

// The installed tree lies two levels above the executable's path. An unknown executable gives an
// empty tree, and nothing is removed.
void UpdateInstaller::RemovePreviousTree() {
  const std::string tree = DirectoryOf(DirectoryOf(setup_.executable));
  if (tree.empty())
    return;
  const std::string previous = installed_tree::PreviousFolderOf(tree);
  std::error_code ec;
  // Asks about the entry itself, so a dangling link is found too; remove_all then deletes the link
  // and not what it points to.
  if (!fs::exists(fs::symlink_status(previous, ec)))
    return;
  fs::remove_all(previous, ec);
  TAVRI_LOG("previous tree %s removed:%d", previous.c_str(), ec ? 0 : 1);
}

bool UpdateInstaller::RemoveUpdateFolder() {
  std::error_code ec;
  // A folder that is already gone is no error, so the result is then true as well.
  fs::remove_all(update_folder_, ec);
  return !ec;
}

bool UpdateInstaller::Run() {
  REQUIRE_UI_THREAD();
  RemovePreviousTree();
  if (!Exists(config_path_)) {
    TAVRI_LOG("updatercfg.xml does not exist");
    return false;
  }
  browser::tavri::UpdateConfig config;
  if (!browser::tavri::ParseCfgXml(config_path_, &config))
    return false;

  // No deployment type lets an older or equal version in: a signed older
  // package must not become a way back to its flaws.
  if (!browser::tavri::IsNewerVersion(config.version, setup_.local_version)) {
    TAVRI_LOG("version:%s is not newer than %s, deployType:%s",
              config.version.c_str(), setup_.local_version.c_str(),
              config.deploy_type.c_str());
    // The whole folder goes, since a later start of this version would refuse the package again.
    // That includes the patch updater's configuration, which lies in the same folder.
    TAVRI_LOG("ret:%d", RemoveUpdateFolder() ? 1 : 0);
    return false;
  }
  TAVRI_LOG("version:%s, md5:%s, in xml", config.version.c_str(),
            config.zipmd5.c_str());
  TAVRI_LOG("get zipurl");

  const size_t slash = config.zipurl.rfind('/');
  const std::string name = slash == std::string::npos
                               ? std::string()
                               : config.zipurl.substr(slash + 1);
  // The name must denote a file inside the update folder. It cannot contain a slash, but a url
  // ending in "/" gives an empty name, and "." or ".." would mean the folder itself or its parent.
  if (name.empty() || name == "." || name == "..") {
    TAVRI_LOG("zip file name is null");
    return false;
  }
  const std::string package = update_folder_ + name;
  if (!Exists(package)) {
    TAVRI_LOG("zip file does not exist");
    // Without the package the configuration is of no use; a later check writes it anew.
    RemoveFile(config_path_);
    return false;
  }
  const std::string md5 = MD5_CTX_NEW::GetFileMd5(package);
  // Only the package is deleted. If nothing is downloaded by the next start, that start finds the
  // package missing and deletes the configuration.
  if (config.zipmd5.empty() || md5 != config.zipmd5) {
    TAVRI_LOG("MD5 is not equal");
    RemoveFile(package);
    return false;
  }
  // The expected MD5 comes from the same file as the url, so it only shows a damaged download. The
  // signature is checked against the key from the setup, with the version and file name passed
  // along.
  const PackageSignatureCheck signature = CheckPackageSignature(
      package, config.version, name, config.zipsignature, setup_.public_key);
  if (signature != PackageSignatureCheck::kValid) {
    TAVRI_LOG("package refused: %s, removed",
              browser::tavri::DescribeSignatureCheck(signature));
    RemoveFile(package);
    return false;
  }

  // Must come before the substr below: with an empty path it would start at 1 in a string of
  // length 0 and throw.
  if (setup_.executable.empty()) {
    TAVRI_LOG("CefGetPath failed");
    return false;
  }
  const std::string exe_dir = DirectoryOf(setup_.executable);
  if (!Exists(exe_dir + "/../Frameworks/" + installed_tree::kUnpackerName)) {
    TAVRI_LOG("miniunz file does not exist");
    // Drops this update but keeps the package, which a later check can reuse if its MD5 still
    // matches.
    RemoveFile(config_path_);
    return false;
  }
  // The installed tree holds the executable in bin/, one folder deep.
  const std::string tree = DirectoryOf(exe_dir) + kSep;
  std::string why;
  // The second argument is the file name alone: for "/opt/t/bin/app" the directory has 10
  // characters, and the substring from 11 is "app". A refusal deletes nothing, so the next start
  // tries again.
  if (!installed_tree::IsInstalledTree(
          tree, setup_.executable.substr(exe_dir.size() + 1), &why)) {
    TAVRI_LOG("not an installed tree, the update waits: %s", why.c_str());
    return false;
  }

  // Taken before the message box, so the report carries the time of the offer and not of the
  // answer.
  const std::string time_stamp = ReportTimeStamp();
  const bool force = config.force_update == "1";
  CefRefPtr<CefDictionaryValue> params = ReportParams(config.version, force);
  const int result = MessageBox("Tavri", "发现新版本, 启动升级", force);
  TAVRI_LOG("update_res:%d", result);
  // Any result but 0 is a refusal, also for a forced update. The configuration and the package
  // stay, so the next start asks again.
  if (result != 0) {
    TAVRI_LOG("User cancle update");
    Report(params, time_stamp, false);
    return false;
  }
  // Reported before the unpacker starts, because the caller has to end the process once true is
  // returned.
  Report(params, time_stamp, true);
  return StartUnpacker(package);
}

// Holds what is known before the user answers; Report adds isUpdate.
CefRefPtr<CefDictionaryValue> UpdateInstaller::ReportParams(
    const std::string& new_version,
    bool force) const {
  CefRefPtr<CefDictionaryValue> params = CefDictionaryValue::Create();
  params->SetString("old_version", setup_.local_version);
  params->SetString("new_version", new_version);
  params->SetString("env", setup_.is_test ? "test" : "prod");
  params->SetString("businessname", "solvenda");
  params->SetString("system", "linux");
  params->SetString("arch", ClientArch());
  params->SetInt("isForceUpdate", force ? 1 : 0);
  return params;
}

void UpdateInstaller::Report(CefRefPtr<CefDictionaryValue>& params,
                             const std::string& time_stamp,
                             bool accepted) {
  params->SetInt("isUpdate", accepted ? 1 : 0);
  tavri_util::ReportUpdate(
      AppSettings::Get()->GetUrl(AppSettings::kUpdateReportHost) + kReportPath,
      kProjectName, kReportEnv, time_stamp, kReportVer,
      build_config::kUpdateEventId, kReportUserNumber,
      tavri_util::GetDeviceID(), params);
}

bool UpdateInstaller::StartUnpacker(const std::string& package) {
  // Everything the child needs is built before the fork: between fork and
  // exec a child of a threaded process may only make system calls.
  const std::string exe_dir = DirectoryOf(setup_.executable);
  const size_t last = setup_.executable.rfind('/');
  // "/opt/t/bin/app" becomes "/opt/t/bin/./app", which names the same file.
  std::string client_path = setup_.executable.substr(0, last + 1) + "./" +
                            setup_.executable.substr(last + 1);
  std::string package_path = package;
  std::string tree = DirectoryOf(exe_dir) + kSep;
  std::string log_folder = setup_.log_folder;
  const std::string unpacker =
      exe_dir + "/../Frameworks/./" + installed_tree::kUnpackerName;
  // The pointers lead into the local strings above, which must not be changed from here on. execv
  // needs the closing null, and the first entry is the client's path, not the unpacker's.
  std::vector<char*> argv = {client_path.data(), package_path.data(),
                             tree.data(), log_folder.data(), nullptr};
  const pid_t pid = fork();
  if (pid < 0) {
    TAVRI_LOG("fork failed, last error:%d", errno);
    return false;
  }
  if (pid == 0) {
    // execv returns only when it fails; on success the unpacker has replaced the child.
    execv(unpacker.c_str(), argv.data());
    // The child must not go on as a second client, not even into the
    // shut-down path.
    _exit(127);
  }
  // The parent does not wait for the child. True means the fork worked; whether the unpacker could
  // be executed is not known here.
  return true;
}

}  // namespace client
