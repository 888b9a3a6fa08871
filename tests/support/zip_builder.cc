/*
 * Builds zip archives with minizip from entries that carry a name, bytes and a full Unix mode. The
 * entry makers and TreeEntries only fill in such entries; WriteZip stores them in the given order,
 * with names unchecked.
 */
#include "tests/support/zip_builder.h"

#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <system_error>

#include "tests/support/temp_home.h"

namespace test_support {
namespace {

// The high byte names the system that made the entry, 3 for Unix, which tells readers to look for
// a Unix mode in the attributes; the low byte is the format version, 2.0.
constexpr unsigned kMadeByUnix = (3 << 8) | 20;

}  // namespace

ZipEntryForTest FileEntry(const std::string& name,
                          const std::string& content,
                          unsigned permissions) {
  return {name, content, S_IFREG | permissions};
}

ZipEntryForTest LinkEntry(const std::string& name, const std::string& target) {
  return {name, target, S_IFLNK | 0777};
}

// The name is taken as given, so the caller adds the trailing slash that marks a folder in a zip;
// TreeEntries adds it itself.
ZipEntryForTest FolderEntry(const std::string& name) {
  return {name, "", S_IFDIR | 0755};
}

bool WriteZip(const std::string& path,
              const std::vector<ZipEntryForTest>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip)
    return false;
  bool ok = true;
  for (const ZipEntryForTest& entry : entries) {
    zip_fileinfo info = {};
    // The mode belongs in the upper 16 bits: a regular file with 0644 is 0x81A4 and becomes
    // 0x81A40000.
    info.external_fa = static_cast<uLong>(entry.mode) << 16;
    if (zipOpenNewFileInZip4_64(
            zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
            Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
            Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix, 0, 1) != ZIP_OK) {
      ok = false;
      break;
    }
    if (!entry.content.empty() &&
        zipWriteInFileInZip(zip, entry.content.data(),
                            static_cast<unsigned>(entry.content.size())) !=
            ZIP_OK) {
      ok = false;
    }
    // Runs after a failed write too, so the entry is closed before the archive is.
    zipCloseFileInZip(zip);
    if (!ok)
      break;
  }
  // zipClose stands first so that it also runs, and releases the handle, when an entry failed.
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

std::vector<ZipEntryForTest> TreeEntries(const std::string& root) {
  namespace fs = std::filesystem;
  std::vector<ZipEntryForTest> entries;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = fs::relative(it->path(), root, ec).string();
    struct stat info = {};
    // lstat describes a link itself, not its target, so links reach their own branch below.
    if (lstat(it->path().c_str(), &info) != 0)
      continue;
    if (S_ISDIR(info.st_mode)) {
      entries.push_back({name + "/", "", info.st_mode});
    } else if (S_ISLNK(info.st_mode)) {
      entries.push_back(
          {name, fs::read_symlink(it->path(), ec).string(), info.st_mode});
    } else if (S_ISREG(info.st_mode)) {
      entries.push_back({name, ReadFile(it->path().string()), info.st_mode});
    }
  }
  return entries;
}

}  // namespace test_support
