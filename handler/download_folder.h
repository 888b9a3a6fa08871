// Where downloads go: the folder remembered from the last completed download
// and the path arithmetic around it.
//
// Threading: |last_download_path| on the UI thread only; every download
// callback runs there, so it needs no lock. FolderOf and Join: any thread.
#ifndef HANDLER_DOWNLOAD_FOLDER_H_
#define HANDLER_DOWNLOAD_FOLDER_H_

#include <string>

namespace client {

// The folder of the last completed download, without a trailing separator
// (except the root folder itself); empty until one completes. Shared by all
// windows of the process.
extern std::string last_download_path;

class DownloadFolder {
 public:
  DownloadFolder() = delete;

  // The folder that holds |full_path|: everything before its last
  // separator. The file's own name is not searched for, since it may also
  // name a folder higher up ("/home/u/report/report") or differ from the
  // name the download suggested (the user renamed it in the save dialog).
  // "/" for a file in the root folder; empty for a path without separator.
  static std::string FolderOf(const std::string& full_path);

  // |folder| + "/" + |file_name|, without doubling the separator of "/".
  static std::string Join(const std::string& folder,
                          const std::string& file_name);
};

}  // namespace client

#endif  // HANDLER_DOWNLOAD_FOLDER_H_
