#include "log_upload/log_archive_uploader.h"

#include <filesystem>
#include <string>
#include <vector>

#include "diagnostics/file_logger.h"
#include "include/cef_file_enumerator.h"
#include "include/cef_file_util.h"
#include "transfer/tavri_curl.h"
#include "util/app_settings.h"

namespace client {
namespace {

const char kSep[] = "/";
const char kCrashFolder[] = "/crash/pending";
const char kUploadPath[] = "/openapi/doc/uploadLogFile";

void CopyCrashFiles(const std::string& run_folder) {
  const std::string crash_folder =
      FileLogger::GetProfilesFolder() + kCrashFolder;
  if (!CefDirectoryExists(crash_folder))
    return;
  std::vector<CefString> files;
  auto enumerator = CefFileEnumerator::Create(crash_folder, false,
                                              CefFileEnumerator::FILES, "");
  for (CefString path = enumerator ? enumerator->Next() : CefString();
       !path.empty(); path = enumerator->Next()) {
    files.push_back(path);
  }
  if (files.empty())
    return;
  std::error_code ec;
  std::filesystem::copy(crash_folder, run_folder,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing,
                        ec);
  for (const CefString& file : files) {
    if (CefFileExists(file))
      CefDeleteFile(file, false);
  }
}

}  // namespace

void LogArchiveUploader::Upload(const LogUploadRequest& request) {
  if (request.upload_dmp)
    CopyCrashFiles(request.run_folder);

  const std::string log_root = GetQarnLogFolder();
  std::string archive;
  if (request.upload_all) {
    archive = log_root + ".zip";
    CefZipDirectory(log_root, archive, false);
  } else {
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
