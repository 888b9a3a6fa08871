// Uploads the logs as one zip archive: copies pending crash files into the
// run folder when asked, zips the run folder (or the whole log root) beside
// the log root, posts it with the user's numbers to the log-upload endpoint
// and deletes the archive, whatever the answer.
//
// Threading: Upload blocks on the network; it runs on the caller's thread
// (the bridge's task thread), never on the UI thread.
#ifndef LOG_UPLOAD_LOG_ARCHIVE_UPLOADER_H_
#define LOG_UPLOAD_LOG_ARCHIVE_UPLOADER_H_

#include "diagnostics/log_uploader.h"

namespace client {

class LogArchiveUploader : public LogUploader {
 public:
  LogArchiveUploader() = default;
  LogArchiveUploader(const LogArchiveUploader&) = delete;
  LogArchiveUploader& operator=(const LogArchiveUploader&) = delete;

  // LogUploader:
  void Upload(const LogUploadRequest& request) override;
};

}  // namespace client

#endif  // LOG_UPLOAD_LOG_ARCHIVE_UPLOADER_H_
