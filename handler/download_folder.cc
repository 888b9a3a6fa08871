/*
 * Splits and joins paths purely as text, without touching the disk.
 */
#include "handler/download_folder.h"

namespace client {

namespace {
constexpr char kSep = '/';
}  // namespace

std::string last_download_path;

// static
std::string DownloadFolder::FolderOf(const std::string& full_path) {
  const size_t last = full_path.rfind(kSep);
  if (last == std::string::npos)
    return {};
  // For "/a.txt" the separator is at 0, and substr(0, 0) would lose the root.
  if (last == 0)
    return std::string(1, kSep);
  return full_path.substr(0, last);
}

// static
std::string DownloadFolder::Join(const std::string& folder,
                                 const std::string& file_name) {
  if (!folder.empty() && folder.back() == kSep)
    return folder + file_name;
  // An empty folder yields "/" + |file_name|.
  return folder + kSep + file_name;
}

}  // namespace client
