/*
 * Offers file and folder operations over POSIX calls and std::filesystem, with failures reported
 * as false. Creating and deleting are judged by the state reached: a folder that already exists
 * counts as created, and a path that is already absent counts as deleted. Zipping is handed to
 * ZipWriter.
 */
#include "include/cef_file_util.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "src/files/zip_writer.h"

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st;
  // stat() follows links, so a link to a folder counts as a folder.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A prefix names a folder inside the temporary folder; it must not reach
// elsewhere.
bool IsSafePrefix(const std::string& prefix) {
  return prefix.find('/') == std::string::npos && prefix != "." &&
         prefix != "..";
}

}  // namespace

bool CefCreateDirectory(const CefString& full_path) {
  const std::string path = full_path.ToString();
  if (path.empty())
    return false;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // The disk is asked because create_directories() also returns false when the folder was there
  // before.
  return IsDirectory(path);
}

bool CefGetTempDirectory(CefString& temp_dir) {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::temp_directory_path(ec);
  if (ec || path.empty())
    return false;
  temp_dir = path.string();
  return true;
}

bool CefCreateNewTempDirectory(const CefString& prefix,
                               CefString& new_temp_path) {
  const std::string prefix_text = prefix.ToString();
  if (!IsSafePrefix(prefix_text))
    return false;
  CefString temp_dir;
  if (!CefGetTempDirectory(temp_dir))
    return false;
  std::string path = temp_dir.ToString() + "/" + prefix_text + "XXXXXX";
  // mkdtemp() overwrites the six X in place, hence the mutable buffer, and creates the folder for
  // this user only. The prefix "job" may give "/tmp/jobA1b2C3".
  if (!mkdtemp(path.data()))
    return false;
  new_temp_path = path;
  return true;
}

bool CefDeleteFile(const CefString& path, bool recursive) {
  const std::string target = path.ToString();
  if (target.empty())
    return false;
  struct stat st;
  // The later ENOENT checks cover a path that vanishes after this call.
  if (lstat(target.c_str(), &st) != 0)
    return errno == ENOENT;
  // lstat() reports a link to a folder as a link, so it is unlinked here.
  if (!S_ISDIR(st.st_mode))
    return unlink(target.c_str()) == 0 || errno == ENOENT;
  // rmdir() refuses a folder that still has entries.
  if (!recursive)
    return rmdir(target.c_str()) == 0 || errno == ENOENT;
  // remove_all() removes links inside the tree without following them.
  std::error_code ec;
  std::filesystem::remove_all(target, ec);
  return !ec;
}

bool CefDirectoryExists(const CefString& path) {
  return IsDirectory(path.ToString());
}

bool CefFileExists(const CefString& path) {
  struct stat st;
  // Sockets and devices count as files here; a dangling link does not, since stat() follows it to
  // nothing.
  return stat(path.ToString().c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool CefZipDirectory(const CefString& src_dir,
                     const CefString& dest_file,
                     bool include_hidden_files) {
  return ZipWriter::ZipDirectory(src_dir.ToString(), dest_file.ToString(),
                                 include_hidden_files);
}
