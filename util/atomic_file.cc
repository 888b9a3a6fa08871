/*
 * Writes a hidden sibling file, then renames it over the target. Permissions, contents and fsync
 * must all succeed before the rename, or the target could name an incomplete file.
 */
#include "util/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string_view>

namespace tavri_util {
namespace {

// The process's umask, read without changing it (umask() would, for every
// thread at once).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  constexpr std::string_view kKey = "Umask:";
  while (std::getline(status, line)) {
    if (line.starts_with(kKey))
      return static_cast<mode_t>(
          strtoul(line.c_str() + kKey.size(), nullptr, 8));
  }
  // Without a readable mask the strictest one is assumed: 0666 & ~077 gives 0600.
  return 077;
}

// write may take fewer bytes than asked, so the loop advances by |n|. An interrupted call is
// retried.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

AtomicWriteResult WriteFileAtomically(const std::string& path,
                                      const void* data,
                                      size_t size) {
  const size_t slash = path.rfind('/');
  if (path.empty() || path[0] != '/' || slash == path.size() - 1)
    return AtomicWriteResult::kCannotCreate;
  mode_t mode = 0666 & ~CurrentUmask();
  struct stat existing;
  // lstat sees a link itself, so a link is refused instead of being replaced by the rename.
  if (lstat(path.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode))
      return AtomicWriteResult::kCannotCreate;
    mode = existing.st_mode & 07777;
  }
  // Hidden beside the target, so that the rename stays in one file system.
  std::string temp =
      path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0)
    return AtomicWriteResult::kCannotCreate;
  // mkostemp creates the file as 0600, hence the explicit mode.
  const bool written = fchmod(fd, mode) == 0 &&
                       WriteAll(fd, static_cast<const char*>(data), size) &&
                       fsync(fd) == 0;
  // Closed even after a failed write, so the descriptor does not leak.
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return AtomicWriteResult::kWriteFailed;
  }
  return AtomicWriteResult::kWritten;
}

}  // namespace tavri_util
