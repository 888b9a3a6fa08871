/*
 * Finds out whether the profile folders can be written, by writing to them, and makes their trees
 * private. Both operations walk the list from ProfileFolders, and the write test creates folders
 * that are missing.
 */
#include "app/profile_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/cache_path.h"
#include "diagnostics/file_logger.h"
#include "util/private_tree.h"

namespace client {
namespace {

// A page: the smallest write that needs free space on any file system.
constexpr size_t kProbeSize = 4096;

// 0 when a small file can be written into |folder|, else the errno.
int TryWrite(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec)
    return ec.value();
  std::string path = folder + "/.write-probe-XXXXXX";
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0)
    return errno;
  const std::vector<char> page(kProbeSize, 0);
  int error = 0;
  // A full disk may still allow an empty file to be created, so a whole page is written; a short
  // write counts as a full disk.
  const ssize_t written = write(fd, page.data(), page.size());
  if (written < 0)
    error = errno;
  else if (written != static_cast<ssize_t>(page.size()))
    error = ENOSPC;
  // Some file systems report a failed write only on close. An earlier error is kept.
  if (close(fd) != 0 && error == 0)
    error = errno;
  unlink(path.c_str());
  return error;
}

}  // namespace

std::vector<std::string> ProfileFolders() {
  std::vector<std::string> folders = {GetCacheProfilesPath(),
                                      FileLogger::GetProfilesFolder()};
  // std::unique drops only neighboring duplicates, which suffices for two entries.
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  return folders;
}

int MakeProfilesPrivate() {
  int changed = 0;
  for (const std::string& folder : ProfileFolders())
    changed += tavri_util::MakeTreePrivate(folder);
  return changed;
}

std::optional<ProfileProblem> FindProfileProblem() {
  for (const std::string& folder : ProfileFolders()) {
    // The first folder that fails ends the search.
    if (const int error = TryWrite(folder))
      return ProfileProblem{folder, error};
  }
  return std::nullopt;
}

}  // namespace client
