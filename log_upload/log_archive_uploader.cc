/*
 * Packs log folders into a zip archive, posts it as a form upload and deletes it. The request
 * picks the scope: one run's folder or the whole log root. Crash files are copied first, because
 * the archive is made from what lies on the disk at that moment. A missing archive ends the upload
 * quietly, with nothing posted.
 */
#include "log_upload/log_archive_uploader.h"

#include <filesystem>
#include <string>
#include <vector>

#include "diagnostics/file_logger.h"
#include "include/base/thread_checks.h"
#include "include/cef_file_enumerator.h"
#include "include/cef_file_util.h"
#include "transfer/tavri_curl.h"
#include "util/app_settings.h"

namespace client {
namespace {

const char kSep[] = "/";
const char kCrashFolder[] = "/crash/pending";
const char kUploadPath[] = "/openapi/doc/uploadLogFile";

// Copies the crash folder's contents into |run_folder|. A dump (a plain file
// directly in the crash folder) leaves the crash folder only once its copy is
// in the run folder: one that cannot be copied stays for a later upload.
// Sub-folders are copied as they are and kept.
void CopyCrashFiles(const std::string& run_folder) {
  namespace fs = std::filesystem;
  const std::string crash_folder =
      FileLogger::GetProfilesFolder() + kCrashFolder;
  if (!CefDirectoryExists(crash_folder))
    return;
  // The paths are gathered before anything is deleted, so that deleting does not disturb the
  // listing.
  std::vector<CefString> files;
  auto enumerator = CefFileEnumerator::Create(crash_folder, false,
                                              CefFileEnumerator::FILES, "");
  for (CefString path = enumerator ? enumerator->Next() : CefString();
       !path.empty(); path = enumerator->Next()) {
    files.push_back(path);
  }
  // Without a plain file in the crash folder its sub-folders are not copied either.
  if (files.empty())
    return;
  std::error_code ec;
  // With the error code given, a folder that cannot be opened yields no entries instead of an
  // exception.
  for (const fs::directory_entry& entry :
       fs::directory_iterator(crash_folder, ec)) {
    std::error_code entry_ec;
    if (!entry.is_directory(entry_ec))
      continue;
    // An error here stays in entry_ec and is passed over, so one bad sub-folder does not stop the
    // rest.
    fs::copy(entry.path(), fs::path(run_folder) / entry.path().filename(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing,
             entry_ec);
  }
  for (const CefString& file : files) {
    const fs::path source(file.ToString());
    std::error_code copy_ec;
    fs::copy_file(source, fs::path(run_folder) / source.filename(),
                  fs::copy_options::overwrite_existing, copy_ec);
    if (copy_ec) {
      TAVRI_LOG("crash file not copied, kept: %s",
                source.filename().string().c_str());
      continue;
    }
    CefDeleteFile(file, false);
  }
}

}  // namespace

void LogArchiveUploader::Upload(const LogUploadRequest& request) {
  REQUIRE_NOT_UI_THREAD();
  if (request.upload_dmp)
    CopyCrashFiles(request.run_folder);

  const std::string log_root = GetQarnLogFolder();
  std::string archive;
  if (request.upload_all) {
    // For a root of /x/logs this is /x/logs.zip, outside the folder being zipped, so the archive
    // does not take itself in.
    archive = log_root + ".zip";
    CefZipDirectory(log_root, archive, false);
  } else {
    // A run folder name of r1 gives /x/logs/r1.zip.
    archive = log_root + kSep + request.run_folder_name + ".zip";
    CefZipDirectory(request.run_folder, archive, false);
  }
  if (!CefFileExists(archive))
    return;

  const tavri::TavriCurl::FormFields fields = {
      {"partner_id", request.partner_id},
      {"user_number", request.user_number},
      {"room_number", request.room_number},
  };
  const std::string url =
      AppSettings::Get()->GetUrl(AppSettings::kLogUploadHost) + kUploadPath;
  CefRefPtr<tavri::TavriCurl> curl(new tavri::TavriCurl(url, fields));
  curl->UploadFile(archive, "Filedata");
  CefDeleteFile(archive, false);
}

}  // namespace client
