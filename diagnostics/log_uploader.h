// The packing and sending of the logs that FileLogger::UploadLogs asks for.
// The logger only logs; the work of an upload (crash files, archive, HTTP)
// belongs to a component above the logger and the transfers, which the
// process registers at start-up (FileLogger::SetUploader).
//
// Threading: Upload runs on the thread that called UploadLogs and blocks
// until the upload is done; the logger never runs two at once.
#ifndef DIAGNOSTICS_LOG_UPLOADER_H_
#define DIAGNOSTICS_LOG_UPLOADER_H_

#include <string>

// What one upload sends, and from where.
struct LogUploadRequest {
  std::string user_number;
  std::string partner_id;
  std::string room_number;
  // This run's folder (full path) and its name inside the log root.
  std::string run_folder;
  std::string run_folder_name;
  // Crash files travel with the logs.
  bool upload_dmp = false;
  // The whole log root instead of this run's folder.
  bool upload_all = false;
};

class LogUploader {
 public:
  virtual ~LogUploader() = default;
  virtual void Upload(const LogUploadRequest& request) = 0;
};

#endif  // DIAGNOSTICS_LOG_UPLOADER_H_
