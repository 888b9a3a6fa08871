/*
 * Opens files without waiting on them and accepts only regular ones, judged by fstat on the
 * descriptor already open. Both public ways of opening share one helper and differ in whether a
 * final symbolic link is followed. A small owner class closes the descriptor on each early return.
 */
#include "util/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavri_util {
namespace {

// Owns one descriptor, with a negative value meaning none.
class ScopedFd {
 public:
  explicit ScopedFd(int fd) : fd_(fd) {}
  ~ScopedFd() {
    if (fd_ >= 0)
      close(fd_);
  }
  // Lets OpenForReading hand its descriptor out by value; the source is set to -1 so that the
  // descriptor is closed once.
  ScopedFd(ScopedFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;

  int get() const { return fd_; }
  // Gives the descriptor up without closing it; from then on the caller must close it.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Returns nullopt so that a caller can record the reason and leave in a single statement.
std::nullopt_t Fail(std::string* error, const std::string& reason) {
  if (error)
    *error = reason;
  return std::nullopt;
}

// Opens |path| for reading without blocking and fills |info| from the
// descriptor. O_NONBLOCK: opening a FIFO for reading would otherwise wait
// for a writer, and a device might wait for anything.
ScopedFd OpenForReading(const std::string& path,
                        bool follow_links,
                        struct stat& info) {
  ScopedFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                     (follow_links ? 0 : O_NOFOLLOW)));
  if (fd.get() >= 0 && fstat(fd.get(), &info) != 0)
    return ScopedFd(-1);
  return fd;
}

}  // namespace

std::optional<RegularFileText> ReadRegularFile(const std::string& path,
                                               size_t max_size,
                                               std::string* error) {
  struct stat info = {};
  ScopedFd fd = OpenForReading(path, /*follow_links=*/false, info);
  if (fd.get() < 0) {
    if (errno == ENOENT)
      return Fail(error, std::string());
    return Fail(error, errno == ELOOP ? "is a symbolic link" : strerror(errno));
  }
  if (!S_ISREG(info.st_mode))
    return Fail(error, "is not a regular file");

  RegularFileText file;
  file.mode = info.st_mode & 07777;
  // One byte more than asked tells whether the file goes on.
  std::string buffer(max_size + 1, '\0');
  size_t total = 0;
  // A read may deliver less than asked, so it is repeated until the buffer is full or the file
  // ends.
  while (total < buffer.size()) {
    const ssize_t n =
        read(fd.get(), buffer.data() + total, buffer.size() - total);
    // A signal interrupted the read before any data came; nothing is lost by asking again.
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return Fail(error, strerror(errno));
    if (n == 0)
      break;
    total += static_cast<size_t>(n);
  }
  // With max_size 4 and a file of 6 bytes, the buffer takes 5, so truncated is set and the text is
  // cut to 4.
  file.truncated = total > max_size;
  buffer.resize(file.truncated ? max_size : total);
  file.text = std::move(buffer);
  return file;
}

int OpenRegularFileForReading(const std::string& path,
                              int64_t* size,
                              std::string* error) {
  struct stat info = {};
  ScopedFd fd = OpenForReading(path, /*follow_links=*/true, info);
  if (fd.get() < 0) {
    *error = strerror(errno);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    *error = S_ISDIR(info.st_mode) ? "is a folder" : "is not a regular file";
    return -1;
  }
  *size = static_cast<int64_t>(info.st_size);
  // Without Release the destructor would close the descriptor before the caller could use it.
  return fd.Release();
}

int64_t ReadableFileSize(const std::string& path) {
  int64_t size = 0;
  std::string error;
  // Opened only to learn the size; the wrapper closes it on return, and a failed open gives 0,
  // just as an empty file does.
  ScopedFd fd(OpenRegularFileForReading(path, &size, &error));
  return fd.get() < 0 ? 0 : size;
}

}  // namespace tavri_util
