/*
 * Unpacks a zip archive into an existing folder and refuses entries that would land outside it.
 * ExtractEntries walks the archive once: ExtractCurrent checks each name, makes folders and writes
 * files at once, but only notes symbolic links in links_. MakeLinks creates those after the last
 * file, so no file is written through a link of the same archive, and LinksResolveInside then
 * checks where each one really leads. The first failure stops the run, and what was already
 * unpacked stays on disk.
 */
#include "helpers/unpacker/safe_extractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <minizip/unzip.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace unpacker {
namespace {

constexpr size_t kBlockSize = 65536;
// A link's target is a short path, never a file's worth of data.
constexpr size_t kMaxLinkTarget = 4096;
constexpr unsigned kUnixMadeBy = 3;
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kExecutableMode = 0755;
constexpr mode_t kFileMode = 0644;

// Owns one descriptor and closes it on scope exit; a negative value means none. It cannot be
// copied, as two owners would close the same number twice, so release hands the descriptor on.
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
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd) {
    if (fd_ >= 0)
      close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

struct UnzClose {
  void operator()(void* zip) const { unzClose(zip); }
};

std::string Errno(const std::string& what) {
  return what + ": " + strerror(errno);
}

std::string Join(const std::vector<std::string>& segments) {
  std::string joined;
  for (const std::string& segment : segments)
    joined += (joined.empty() ? "" : "/") + segment;
  return joined;
}

// Keeps empty pieces, so "a//b" gives "a", "" and "b", and the callers decide what those mean. An
// empty text gives one empty piece.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t slash = text.find('/', start);
    pieces.push_back(text.substr(start, slash - start));
    if (slash == std::string::npos)
      return pieces;
    start = slash + 1;
  }
}

// A single write may take only part of the data, so the loop goes on from where it stopped. A
// write of 0 bytes counts as a failure, or the loop might never end.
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

// An empty result means refused. "lib/x.so" gives "lib" and "x.so", and "lib/" gives "lib", as one
// closing slash marks a folder; "lib//x", "./x" and "lib/../x" are refused, not tidied up.
std::vector<std::string> SafeEntrySegments(const std::string& name) {
  if (name.empty() || name.front() == '/' ||
      name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return {};
  }
  std::string trimmed = name;
  if (trimmed.back() == '/')
    trimmed.pop_back();
  std::vector<std::string> segments = Split(trimmed);
  for (const std::string& segment : segments) {
    if (segment.empty() || segment == "." || segment == "..")
      return {};
  }
  return segments;
}

// For the link bin/run, the target "../lib/x" resolves to lib/x and is accepted; "../../x" climbs
// above the folder and is refused. So is "..", which names the folder itself and leaves the path
// empty.
bool LinkStaysInside(const std::vector<std::string>& link_segments,
                     const std::string& target) {
  if (target.empty() || target.front() == '/' ||
      target.find('\0') != std::string::npos || link_segments.empty()) {
    return false;
  }
  // The link's folder, then the target's segments, resolved lexically;
  // links made by the same archive are made only inside the folder, so a
  // chain of them cannot lead out either.
  std::vector<std::string> path(link_segments.begin(), link_segments.end() - 1);
  for (const std::string& segment : Split(target)) {
    if (segment.empty() || segment == ".")
      continue;
    if (segment == "..") {
      if (path.empty())
        return false;
      path.pop_back();
      continue;
    }
    path.push_back(segment);
  }
  return !path.empty();
}

bool SafeExtractor::Fail(const std::string& error) {
  // Only the first error is kept, since it is the cause and later ones follow from it.
  if (error_.empty())
    error_ = error;
  return false;
}

bool SafeExtractor::Extract(const std::string& archive,
                            const std::string& folder) {
  std::unique_ptr<void, UnzClose> zip(unzOpen64(archive.c_str()));
  if (!zip)
    return Fail("cannot open the archive " + archive);
  ScopedFd root(
      open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (root.get() < 0)
    return Fail(Errno("cannot open " + folder));
  folder_ = folder;
  // The order matters: links wait for all entries, and they are resolved only once all of them
  // exist, because one link may lead through another.
  return ExtractEntries(zip.get(), root.get()) && MakeLinks(root.get()) &&
         LinksResolveInside();
}

bool SafeExtractor::ExtractEntries(void* zip, int root_fd) {
  int status = unzGoToFirstFile(zip);
  if (status == UNZ_END_OF_LIST_OF_FILE)
    return Fail("the archive is empty");
  while (status == UNZ_OK) {
    if (!ExtractCurrent(zip, root_fd))
      return false;
    status = unzGoToNextFile(zip);
  }
  // Only the end of the list is a good end; with another status some entries would be missing
  // unnoticed.
  if (status != UNZ_END_OF_LIST_OF_FILE)
    return Fail("the archive's directory is damaged");
  return true;
}

bool SafeExtractor::ExtractCurrent(void* zip, int root_fd) {
  unz_file_info64 info = {};
  char name_buffer[4096] = {};
  if (unzGetCurrentFileInfo64(zip, &info, name_buffer, sizeof(name_buffer),
                              nullptr, 0, nullptr, 0) != UNZ_OK) {
    return Fail("an entry cannot be read");
  }
  const std::string name(name_buffer,
                         strnlen(name_buffer, sizeof(name_buffer)));
  // A name that fills the buffer may be cut short. One with a zero byte inside measures shorter
  // than its recorded size: "a", zero, "b" has size 3 but measures 1.
  if (info.size_filename >= sizeof(name_buffer) ||
      name.size() != info.size_filename) {
    return Fail("an entry's name is too long or holds a zero byte");
  }
  const std::vector<std::string> segments = SafeEntrySegments(name);
  if (segments.empty())
    return Fail("refused entry \"" + name + "\": its path leaves the folder");

  // The high byte of the version tells which system made the entry. Only for Unix do the upper 16
  // bits of the attributes hold a file mode: 0x81ED0000 gives 0100755, a regular executable file.
  const bool unix_mode = (info.version >> 8) == kUnixMadeBy;
  const mode_t mode =
      unix_mode ? static_cast<mode_t>(info.external_fa >> 16) : 0;
  const bool folder = name.back() == '/' || (unix_mode && S_ISDIR(mode));
  if (folder) {
    ScopedFd fd(OpenFolder(root_fd, segments, false));
    return fd.get() >= 0;
  }
  if (unix_mode && S_ISLNK(mode)) {
    std::string target;
    if (!ReadLinkTarget(zip, &target))
      return false;
    if (!LinkStaysInside(segments, target)) {
      return Fail("refused entry \"" + name + "\": its link to \"" + target +
                  "\" leads out of the folder");
    }
    links_.push_back({segments, target});
    return true;
  }
  // Devices, pipes and sockets end here. A mode without type bits is taken as a regular file.
  if (unix_mode && (mode & S_IFMT) != 0 && !S_ISREG(mode))
    return Fail("refused entry \"" + name + "\": not a file or folder");
  return WriteFile(zip, root_fd, segments, unix_mode && (mode & 0111) != 0);
}

// Walks down from root_fd one segment at a time, making folders that are missing, and returns a
// descriptor the caller must close, or -1. With parent_only the last segment is left out: for
// a/b/c it opens a/b, and for a single name it returns a duplicate of the root.
int SafeExtractor::OpenFolder(int root_fd,
                              const std::vector<std::string>& segments,
                              bool parent_only) {
  ScopedFd current(dup(root_fd));
  const size_t count = segments.size() - (parent_only ? 1 : 0);
  for (size_t i = 0; i < count && current.get() >= 0; ++i) {
    const char* segment = segments[i].c_str();
    if (mkdirat(current.get(), segment, kFolderMode) == 0) {
      // The umask may have reduced the mode given to mkdirat, so it is set again. Folders that
      // already existed keep theirs.
      if (fchmodat(current.get(), segment, kFolderMode, 0) != 0) {
        Fail(Errno("cannot set the mode of " + segments[i]));
        return -1;
      }
    } else if (errno != EEXIST) {
      Fail(Errno("cannot make the folder " + segments[i]));
      return -1;
    }
    // The existing name may be a file or a link; these flags make the open fail for both, so the
    // walk stays in real folders.
    ScopedFd next(openat(current.get(), segment,
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) {
      Fail(Errno("cannot open the folder " + segments[i]));
      return -1;
    }
    current.reset(next.release());
  }
  return current.release();
}

bool SafeExtractor::WriteFile(void* zip,
                              int root_fd,
                              const std::vector<std::string>& segments,
                              bool executable) {
  const std::string name = Join(segments);
  ScopedFd parent(OpenFolder(root_fd, segments, true));
  if (parent.get() < 0)
    return false;
  // O_EXCL: a second entry of the same name is refused, not merged.
  ScopedFd fd(openat(parent.get(), segments.back().c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0600));
  if (fd.get() < 0)
    return Fail(Errno("cannot create " + name));
  if (unzOpenCurrentFile(zip) != UNZ_OK)
    return Fail("cannot read the entry " + name);
  std::vector<char> block(kBlockSize);
  int n = 0;
  while ((n = unzReadCurrentFile(zip, block.data(),
                                 static_cast<unsigned>(block.size()))) > 0) {
    if (!WriteAll(fd.get(), block.data(), static_cast<size_t>(n))) {
      unzCloseCurrentFile(zip);
      return Fail(Errno("cannot write " + name));
    }
  }
  // The checksum is checked when the entry is closed.
  if (unzCloseCurrentFile(zip) != UNZ_OK || n < 0)
    return Fail("the entry " + name + " is damaged");
  // The file stays private to its owner until its content is complete and checked. Of the
  // archive's mode only the executable bit counts; the rest comes from the two constants.
  if (fchmod(fd.get(), executable ? kExecutableMode : kFileMode) != 0)
    return Fail(Errno("cannot set the mode of " + name));
  // A write error can show up only at close, so its result is checked. Releasing first keeps the
  // destructor from closing the number again.
  if (close(fd.release()) != 0)
    return Fail(Errno("cannot write " + name));
  ++file_count_;
  return true;
}

bool SafeExtractor::ReadLinkTarget(void* zip, std::string* target) {
  if (unzOpenCurrentFile(zip) != UNZ_OK)
    return Fail("cannot read a link entry");
  // The extra byte tells a target of exactly 4096 bytes, which is accepted, from a longer one,
  // which fills the buffer and is refused.
  char buffer[kMaxLinkTarget + 1] = {};
  const int n = unzReadCurrentFile(zip, buffer, sizeof(buffer));
  const bool intact = unzCloseCurrentFile(zip) == UNZ_OK;
  if (n < 0 || !intact || static_cast<size_t>(n) > kMaxLinkTarget)
    return Fail("a link entry is damaged or too long");
  target->assign(buffer, static_cast<size_t>(n));
  return true;
}

bool SafeExtractor::MakeLinks(int root_fd) {
  for (const Link& link : links_) {
    // An earlier link in the place of a parent folder makes this fail, so links are not created
    // through one another.
    ScopedFd parent(OpenFolder(root_fd, link.segments, true));
    if (parent.get() < 0)
      return false;
    if (symlinkat(link.target.c_str(), parent.get(),
                  link.segments.back().c_str()) != 0) {
      return Fail(Errno("cannot make the link " + Join(link.segments)));
    }
  }
  return true;
}

bool SafeExtractor::LinksResolveInside() {
  std::unique_ptr<char, decltype(&free)> root(
      realpath(folder_.c_str(), nullptr), &free);
  if (!root)
    return Fail(Errno("cannot resolve " + folder_));
  // The closing slash keeps a neighbour out: with the root /opt/app, the path /opt/app2/x does not
  // match "/opt/app/".
  const std::string prefix = std::string(root.get()) + "/";
  for (const Link& link : links_) {
    const std::string path = folder_ + "/" + Join(link.segments);
    std::unique_ptr<char, decltype(&free)> resolved(
        realpath(path.c_str(), nullptr), &free);
    // A link whose target does not exist cannot be resolved and is refused as well.
    if (!resolved ||
        std::string(resolved.get()).compare(0, prefix.size(), prefix) != 0) {
      return Fail("refused entry \"" + Join(link.segments) +
                  "\": its link to \"" + link.target +
                  "\" does not resolve inside the folder");
    }
  }
  return true;
}

}  // namespace unpacker
