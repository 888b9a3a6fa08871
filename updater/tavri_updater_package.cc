// The package side of the updater: the update's XML description, the
// update configuration file and the package download.
#include <utility>

#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_file_util.h"
#include "include/cef_stream.h"
#include "updater/tavri_updater.h"
#include "updater/update_config.h"
#include "updater/update_messages.h"
#include "util/md5_ctx_new.h"

namespace client::browser::tavri {
namespace {

// The part of |url| after its last "/"; empty when there is none.
std::string LastSegment(const std::string& url) {
  // A url ending in "/" also gives an empty result, since the substring then starts at the very
  // end; "a/b/pkg.zip" gives "pkg.zip". Callers must test for empty before they build a path with
  // it.
  const size_t slash = url.rfind('/');
  return slash == std::string::npos ? std::string() : url.substr(slash + 1);
}

}  // namespace

// static
std::string TavriUpdater::UpdateFolder() {
  return FileLogger::GetProfilesFolder() + "/" + kUpdateFolderName;
}

// Both kinds of updater write into the same folder, so the separate names keep one from
// overwriting the other's configuration. UpdateInstaller reads the client's name only.
std::string TavriUpdater::ConfigFileName() const {
  return patch_ ? kPatchConfigName : kClientConfigName;
}

void TavriUpdater::GetXmlRes(cef_urlrequest_status_t status,
                             const CefString& response,
                             const CefString& error) {
  // The answer arrives on another thread, so the method posts itself to the task thread and passes
  // this test on the second run. The bound reference keeps the updater alive until then.
  if (!task_runner_->BelongsToCurrentThread()) {
    task_runner_->PostTask(CefCreateClosureTask(
        base::BindOnce(&TavriUpdater::GetXmlRes, CefRefPtr<TavriUpdater>(this),
                       status, response, error)));
    return;
  }
  const std::string text = response.ToString();
  if (status != UR_SUCCESS) {
    TAVRI_LOG("xml response:%s, s:%d", text.c_str(), static_cast<int>(status));
    return;
  }
  TAVRI_LOG("xml content: %s", text.c_str());
  if (text.empty())
    return;
  // A description that cannot be parsed ends the update here, before any member is changed or any
  // file written.
  std::optional<UpdateDescription> description = ParseUpdateDescription(text);
  if (!description)
    return;
  {
    // The download thread reads the MD5 in NewClientDownloadFinished, so both values change
    // together under the lock.
    std::lock_guard<std::mutex> lock(package_mutex_);
    package_md5_ = description->md5;
    package_signature_ = description->signature;
  }
  // Without this value in the description, the one already held stays and goes into the
  // configuration file.
  if (description->gray)
    update_gray_ = *description->gray;
  // The file is built from the members set above, so it has to follow them. It is written before
  // the package has arrived; if the download never completes, the next start finds no package
  // under that name and deletes the file.
  GenerateUpdateCfg();
  DownloadNewClient(nullptr);
}

void TavriUpdater::GenerateUpdateCfg() {
  REQUIRE_RUNNER_THREAD(task_runner_);
  const std::string folder = UpdateFolder();
  // The result is not needed: the test below accepts a folder that was already there as well as a
  // new one.
  CefCreateDirectory(folder);
  if (!CefDirectoryExists(folder))
    return;
  const std::string path = folder + "/" + ConfigFileName();
  // Removed first, so that a writer that cannot be opened does not leave the description of an
  // earlier update for the next start.
  CefDeleteFile(path, false);
  UpdateConfig config;
  config.zipenv = host_->IsTest() ? "test" : "prod";
  config.version = server_version_;
  config.force_update = update_strategy_;
  config.zipurl = package_url_;
  {
    // Held for the two copies only, so the download thread does not wait for the file to be
    // written.
    std::lock_guard<std::mutex> lock(package_mutex_);
    config.zipmd5 = package_md5_;
    config.zipsignature = package_signature_;
  }
  config.update_gray = update_gray_;
  config.deploy_type = deploy_type_;
  const std::string text = UpdateConfigText(config);
  CefRefPtr<CefStreamWriter> writer = CefStreamWriter::CreateForFile(path);
  if (!writer)
    return;
  // The whole text goes out as one item of text.size() bytes.
  writer->Write(text.data(), text.size(), 1);
  writer->Flush();
}

void TavriUpdater::DownloadNewClient(CefRefPtr<Callback> callback) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  // Tested and set on the task thread alone, so no second download can slip in between. The flag
  // is atomic because the download thread clears it.
  if (downloading_) {
    TAVRI_LOG("Last Downloading is not finished");
    host_->ReplyFailure(callback, "Last Downloading is not finished", -1);
    return;
  }
  if (package_url_.empty()) {
    TAVRI_LOG("No download url address");
    host_->ReplyFailure(callback, "No download url address", -1);
    return;
  }
  const std::string folder = UpdateFolder();
  CefCreateDirectory(folder);
  if (!CefDirectoryExists(folder)) {
    TAVRI_LOG("%s path does not exist", folder.c_str());
    host_->ReplyFailure(callback, "CefCreateDirectory update_temp failed", -1);
    return;
  }
  // With an empty name the path below would be the folder itself, so the look for an existing
  // package is skipped.
  const std::string name = LastSegment(package_url_);
  if (!name.empty() && CefFileExists(folder + "/" + name)) {
    // Hashed before the lock is taken, because reading a large package takes time and the download
    // thread needs the same mutex. A file with another MD5 is not used, and the download goes
    // ahead.
    const std::string md5 = MD5_CTX_NEW::GetFileMd5(folder + "/" + name);
    std::lock_guard<std::mutex> lock(package_mutex_);
    if (md5 == package_md5_) {
      TAVRI_LOG(
          "Zip file already exist and MD5 is equal, don't need to download "
          "again, return");
      return;
    }
  }
  TAVRI_LOG("download start");
  // Set before the request is made: the finish callback runs on another thread, and setting the
  // flag afterwards could undo its reset and block later downloads.
  downloading_ = true;
  request_manager_->NewCurlDownloadFile(
      package_url_, folder,
      base::BindOnce(&TavriUpdater::NewClientDownloadFinished,
                     CefRefPtr<TavriUpdater>(this), callback));
}

void TavriUpdater::NewClientDownloadFinished(CefRefPtr<Callback> callback,
                                             cef_urlrequest_status_t status,
                                             const CefString& result,
                                             const CefString& error) {
  TAVRI_LOG_ENTRY();
  // Cleared before any check, so that each early return below leaves the updater ready for another
  // download.
  downloading_ = false;
  if (status != UR_SUCCESS) {
    TAVRI_LOG("Failed, s:%d, error:%s", static_cast<int>(status),
              error.ToString().c_str());
    host_->ReplyFailure(callback, error.ToString(), -1);
    return;
  }
  const std::string path = result.ToString();
  std::string expected_md5;
  {
    // InstallNewClient reads the path on the task thread, hence the lock. The MD5 is copied so
    // that the file can be hashed without holding it.
    std::lock_guard<std::mutex> lock(package_mutex_);
    installer_path_ = path;
    expected_md5 = package_md5_;
  }
  if (!CefFileExists(path)) {
    TAVRI_LOG("Download failed, file does not exist");
    host_->ReplyFailure(callback, "Download failed, file does not exist", -1);
    return;
  }
  const std::string md5 = MD5_CTX_NEW::GetFileMd5(path);
  // An empty expected MD5 counts as a mismatch, so a description without one never yields a
  // success reply. The file is left in place here; the next start compares it again and removes it
  // if it still differs.
  if (expected_md5.empty() || md5 != expected_md5) {
    TAVRI_LOG(
        "Download failed, MD5 is not equal, xml md5:%s, download file md5:%s, "
        "path:%s",
        expected_md5.c_str(), md5.c_str(), path.c_str());
    host_->ReplyFailure(callback, "Download failed, MD5 is not equal", -1);
    return;
  }
  TAVRI_LOG("Download success, md5:%s, %s", md5.c_str(), path.c_str());
  host_->ReplySuccess(callback, "Download success");
  TAVRI_LOG("download success");
}

// Replies from the path the last completed transfer stored, which is empty until then, and from
// whether that file still exists. It starts nothing itself; UpdateInstaller::Run does the work at
// the next start.
void TavriUpdater::InstallNewClient(CefRefPtr<Callback> callback) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  std::string path;
  {
    std::lock_guard<std::mutex> lock(package_mutex_);
    path = installer_path_.ToString();
  }
  // The installation itself is the next start's.
  if (!path.empty() && CefFileExists(path)) {
    host_->ReplySuccess(callback, "Start install success");
    return;
  }
  host_->ReplyFailure(callback, "Install file does not exit", -1);
}

// Leaves downloading_ as it is; NewClientDownloadFinished is where the flag is cleared.
void TavriUpdater::CleanDownloading() {
  request_manager_->CleanDownloading();
}

}  // namespace client::browser::tavri
