/*
 * Gives a test a file system of its own to break, and a separate function that uses up the space
 * of whichever file system holds a folder. In the class, path_ is both the mount point and the
 * mark that a mount exists, so one object holds at most one mount.
 */
#include "tests/support/scoped_tmpfs.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace test_support {

ScopedTmpfs::~ScopedTmpfs() {
  // Detached, so that a file a test left open cannot keep the mount.
  if (!path_.empty())
    umount2(path_.c_str(), MNT_DETACH);
}

bool ScopedTmpfs::Mount(const std::string& path, const std::string& options) {
  if (!path_.empty()) {
    error_ = "already mounted";
    return false;
  }
  unsigned long flags = MS_NOSUID | MS_NODEV;
  std::string data = options;
  // The mount call takes read-only as a flag, not in the data string; other options, such as
  // "size=64k", go through as data.
  if (options == "ro") {
    flags |= MS_RDONLY;
    data.clear();
  }
  if (mount("tmpfs", path.c_str(), "tmpfs", flags,
            data.empty() ? nullptr : data.c_str()) != 0) {
    error_ =
        std::string("cannot mount a tmpfs (needs root): ") + strerror(errno);
    return false;
  }
  // Set only after success, so a failed Mount() can be tried again and the destructor has nothing
  // to unmount.
  path_ = path;
  return true;
}

std::string FillFileSystem(const std::string& folder) {
  const std::string path = folder + "/filler";
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return std::string();
  const std::vector<char> block(4096, 'f');
  // Whole blocks first, then single bytes for the last partial page.
  for (size_t size : {block.size(), static_cast<size_t>(1)}) {
    while (write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
    }
  }
  // Read before close(), which may change errno. If writing stopped for another reason than a full
  // file system, the result is empty.
  const bool full = errno == ENOSPC;
  close(fd);
  return full ? path : std::string();
}

}  // namespace test_support
