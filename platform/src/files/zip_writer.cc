/*
 * Packs a folder tree into a zip archive by walking it depth first. ZipDirectory() creates a
 * temporary file, lets a ZipWriter add the contents of the source, then closes the archive and
 * renames it into place. AddFolderContents() hands the names it keeps to AddEntry(), which picks
 * AddFolder() or AddFile(); AddFolder() calls AddFolderContents() again for the level below. They
 * write through one minizip handle, which has one entry open at a time, and a false from any of
 * them ends the whole run.
 */
#include "src/files/zip_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Version made by: Unix (3) in the high byte so that readers take the mode
// from the upper half of the external attributes; 2.0 (20) otherwise.
constexpr uLong kVersionMadeBy = (3 << 8) | 20;
// General-purpose flag bit 11: entry names are UTF-8.
constexpr uLong kUtf8NamesFlag = 1 << 11;
constexpr uLong kDosDirectoryAttribute = 0x10;
constexpr size_t kCopyBufferSize = 64 * 1024;

struct DirCloser {
  void operator()(DIR* dir) const {
    if (dir)
      closedir(dir);
  }
};
using ScopedDir = std::unique_ptr<DIR, DirCloser>;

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
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Closes an archive that was not finished; its temporary file is removed
// separately.
struct ZipCloser {
  void operator()(void* zip) const {
    if (zip)
      zipClose(static_cast<zipFile>(zip), nullptr);
  }
};
using ScopedZip = std::unique_ptr<void, ZipCloser>;

// Removes the temporary archive unless it was renamed into place.
class ScopedTempFile {
 public:
  explicit ScopedTempFile(std::string path) : path_(std::move(path)) {}
  ~ScopedTempFile() {
    if (!path_.empty())
      unlink(path_.c_str());
  }
  ScopedTempFile(const ScopedTempFile&) = delete;
  ScopedTempFile& operator=(const ScopedTempFile&) = delete;

  const std::string& path() const { return path_; }
  void Release() { path_.clear(); }

 private:
  std::string path_;
};

bool IsHidden(const std::string& name) {
  return !name.empty() && name[0] == '.';
}

// DOS times count from 1980 in local time; older files are clamped to it.
tm_zip ToZipTime(time_t mtime) {
  struct tm local = {};
  localtime_r(&mtime, &local);
  if (local.tm_year < 80) {
    // Clearing the fields turns a 1975 date into midnight on 1 January 1980; the day is set
    // separately because days count from 1, while months count from 0.
    local = {};
    local.tm_year = 80;
    local.tm_mday = 1;
  }
  tm_zip out = {};
  out.tm_sec = static_cast<uInt>(local.tm_sec);
  out.tm_min = static_cast<uInt>(local.tm_min);
  out.tm_hour = static_cast<uInt>(local.tm_hour);
  out.tm_mday = static_cast<uInt>(local.tm_mday);
  out.tm_mon = static_cast<uInt>(local.tm_mon);
  out.tm_year = static_cast<uInt>(local.tm_year + 1900);
  return out;
}

// The "UT" extended timestamp field with the modification time only; empty
// when the time does not fit its unsigned 32-bit seconds.
std::vector<unsigned char> TimestampExtraField(time_t mtime) {
  if (mtime < 0 || static_cast<int64_t>(mtime) > INT32_MAX)
    return {};
  const auto t = static_cast<uint32_t>(mtime);
  // The length 5 covers the flags byte and four time bytes, lowest first: t = 0x01020304 ends the
  // field with 04 03 02 01.
  return {0x55,
          0x54,
          5,
          0,
          1,
          static_cast<unsigned char>(t),
          static_cast<unsigned char>(t >> 8),
          static_cast<unsigned char>(t >> 16),
          static_cast<unsigned char>(t >> 24)};
}

std::vector<std::string> SortedNames(DIR* dir) {
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..")
      names.push_back(name);
  }
  // readdir() promises no order; sorting gives the same entry order for the same set of names.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

bool ZipWriter::ZipDirectory(const std::string& src_dir,
                             const std::string& dest_file,
                             bool include_hidden_files) {
  if (src_dir.empty() || dest_file.empty())
    return false;
  ScopedFd src(open(src_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (src.get() < 0)
    return false;

  // Beside the destination, so that rename() stays within one file system and can replace the
  // target in one step. mkostemp() fills in the X characters in this string, which is why the
  // guard takes the path only afterwards.
  std::string temp_path = dest_file + ".XXXXXX";
  ScopedFd temp_fd(mkostemp(temp_path.data(), O_CLOEXEC));
  if (temp_fd.get() < 0)
    return false;
  ScopedTempFile temp(temp_path);
  struct stat temp_st;
  // Device and inode number let AddEntry() recognise this file when the destination lies inside
  // the source folder. zipOpen64() reopens the same path, so the inode stays the same.
  if (fstat(temp_fd.get(), &temp_st) != 0)
    return false;

  // Declared after |temp| so that an early return closes the archive before its file is unlinked.
  ScopedZip zip(zipOpen64(temp.path().c_str(), APPEND_STATUS_CREATE));
  if (!zip)
    return false;
  ZipWriter writer(zip.get(), temp_st, include_hidden_files);
  // AddFolderContents() closes the descriptor on success and failure alike, so it is released
  // here. The empty prefix means the source folder gets no entry of its own.
  if (!writer.AddFolderContents(src.release(), std::string()))
    return false;
  // zipClose() writes the central directory, so the archive is complete only if it succeeds, and
  // rename() has to wait for it. Releasing the handle first keeps ScopedZip from closing it a
  // second time.
  if (zipClose(static_cast<zipFile>(zip.release()), nullptr) != ZIP_OK)
    return false;
  if (rename(temp.path().c_str(), dest_file.c_str()) != 0)
    return false;
  temp.Release();
  return true;
}

ZipWriter::ZipWriter(void* zip,
                     const struct stat& skip_st,
                     bool include_hidden_files)
    : zip_(zip),
      skip_dev_(skip_st.st_dev),
      skip_ino_(skip_st.st_ino),
      include_hidden_files_(include_hidden_files) {}

bool ZipWriter::AddFolderContents(int dir_fd, const std::string& prefix) {
  ScopedDir dir(fdopendir(dir_fd));
  if (!dir) {
    // fdopendir() takes the descriptor only on success; after a failure it still has to be closed
    // here.
    close(dir_fd);
    return false;
  }
  for (const std::string& name : SortedNames(dir.get())) {
    // Skipping a hidden folder leaves out everything below it too.
    if (IsHidden(name) && !include_hidden_files_)
      continue;
    if (!AddEntry(dirfd(dir.get()), name, prefix))
      return false;
  }
  return true;
}

bool ZipWriter::AddEntry(int dir_fd,
                         const std::string& name,
                         const std::string& prefix) {
  struct stat st;
  // AT_SYMLINK_NOFOLLOW describes the link itself, so a link matches neither type test below and
  // is passed over with true, which keeps the walk going.
  if (fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  if (st.st_dev == skip_dev_ && st.st_ino == skip_ino_)
    return true;
  if (S_ISDIR(st.st_mode))
    return AddFolder(dir_fd, name, prefix + name + "/");
  if (S_ISREG(st.st_mode))
    return AddFile(dir_fd, name, prefix + name);
  return true;
}

bool ZipWriter::AddFolder(int dir_fd,
                          const std::string& name,
                          const std::string& entry) {
  ScopedFd fd(openat(dir_fd, name.c_str(),
                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0)
    return false;
  // A folder entry holds no data and is closed at once, because the children open entries of their
  // own on the same handle.
  if (!OpenEntry(entry, st) ||
      zipCloseFileInZip(static_cast<zipFile>(zip_)) != ZIP_OK) {
    return false;
  }
  return AddFolderContents(fd.release(), entry);
}

bool ZipWriter::AddFile(int dir_fd,
                        const std::string& name,
                        const std::string& entry) {
  // O_NOFOLLOW: a file swapped for a link since fstatat() is not read.
  ScopedFd fd(openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st;
  // Type, size and time come from the opened file, not from AddEntry()'s earlier look at the name.
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  if (!OpenEntry(entry, st))
    return false;
  // The entry is closed even after a failed copy; success needs both results.
  const bool copied = CopyContents(fd.get());
  const bool closed = zipCloseFileInZip(static_cast<zipFile>(zip_)) == ZIP_OK;
  return copied && closed;
}

bool ZipWriter::OpenEntry(const std::string& entry, const struct stat& st) {
  zip_fileinfo info = {};
  info.tmz_date = ToZipTime(st.st_mtime);
  // A regular file with mode 0644 has st_mode 0x81A4 and gives 0x81A40000; a folder with mode 0755
  // ends up as 0x41ED0010.
  info.external_fa = (static_cast<uLong>(st.st_mode) & 0xFFFF) << 16;
  if (S_ISDIR(st.st_mode))
    info.external_fa |= kDosDirectoryAttribute;
  const std::vector<unsigned char> extra = TimestampExtraField(st.st_mtime);
  const void* extra_data = extra.empty() ? nullptr : extra.data();
  const auto extra_size = static_cast<uInt>(extra.size());
  // Zip64 records only where the 32-bit sizes could overflow.
  const int zip64 = st.st_size >= 0xFFFFFFFFLL ? 1 : 0;
  return zipOpenNewFileInZip4_64(
             static_cast<zipFile>(zip_), entry.c_str(), &info, extra_data,
             extra_size, extra_data, extra_size, nullptr, Z_DEFLATED,
             Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
             Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy, kUtf8NamesFlag,
             zip64) == ZIP_OK;
}

bool ZipWriter::CopyContents(int fd) {
  std::vector<char> buffer(kCopyBufferSize);
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    if (n == 0)
      return true;
    if (zipWriteInFileInZip(static_cast<zipFile>(zip_), buffer.data(),
                            static_cast<unsigned>(n)) != ZIP_OK) {
      return false;
    }
  }
}
