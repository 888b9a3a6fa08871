#include "util/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavri_util {
namespace {

class ScopedFd {
 public:
  explicit ScopedFd(int fd) : fd_(fd) {}
  ~ScopedFd() {
    if (fd_ >= 0)
      close(fd_);
  }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;

  int get() const { return fd_; }

 private:
  int fd_;
};

std::nullopt_t Fail(std::string* error, const std::string& reason) {
  if (error)
    *error = reason;
  return std::nullopt;
}

}  // namespace

std::optional<RegularFileText> ReadRegularFile(const std::string& path,
                                               size_t max_size,
                                               std::string* error) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
  // writer, and a device might wait for anything.
  ScopedFd fd(open(path.c_str(),
                   O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT)
      return Fail(error, std::string());
    return Fail(error, errno == ELOOP ? "is a symbolic link" : strerror(errno));
  }
  struct stat info = {};
  if (fstat(fd.get(), &info) != 0)
    return Fail(error, strerror(errno));
  if (!S_ISREG(info.st_mode))
    return Fail(error, "is not a regular file");

  RegularFileText file;
  file.mode = info.st_mode & 07777;
  // One byte more than asked tells whether the file goes on.
  std::string buffer(max_size + 1, '\0');
  size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t n =
        read(fd.get(), buffer.data() + total, buffer.size() - total);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return Fail(error, strerror(errno));
    if (n == 0)
      break;
    total += static_cast<size_t>(n);
  }
  file.truncated = total > max_size;
  buffer.resize(file.truncated ? max_size : total);
  file.text = std::move(buffer);
  return file;
}

}  // namespace tavri_util
