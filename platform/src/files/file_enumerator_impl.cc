/*
 * Walks a folder, or a whole tree, one entry per call to Next, which returns an empty string at
 * the end. Next reads from current_; when that runs out, OpenNextFolder opens the next path queued
 * in pending_, where a recursive walk puts the sub-folders it meets. An entry's details go into
 * info_ before Wanted filters on them, and GetInfo returns that same record, so it describes the
 * path last returned.
 */
#include "src/files/file_enumerator_impl.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

bool IsDotOrDotDot(const char* name) {
  return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

std::string JoinPath(const std::string& dir, const char* name) {
  // Avoids a doubled slash: "/" and "etc" give "/etc".
  if (!dir.empty() && dir.back() == '/')
    return dir + name;
  return dir + "/" + name;
}

}  // namespace

CefRefPtr<CefFileEnumerator> CefFileEnumerator::Create(
    const CefString& root_path,
    bool recursive,
    int file_type,
    const CefString& pattern) {
  std::string root = root_path.ToString();
  if (root.empty())
    return nullptr;
  // opendir() follows a link, so the root may be one, unlike the folders below it.
  FileEnumeratorImpl::ScopedDir dir(opendir(root.c_str()));
  if (!dir)
    return nullptr;
  return new FileEnumeratorImpl(std::move(dir), std::move(root), recursive,
                                file_type, pattern.ToString());
}

FileEnumeratorImpl::FileEnumeratorImpl(ScopedDir root,
                                       std::string root_path,
                                       bool recursive,
                                       int file_type,
                                       std::string pattern)
    : current_(std::move(root)),
      current_path_(std::move(root_path)),
      recursive_(recursive),
      file_type_(file_type),
      pattern_(std::move(pattern)) {}

CefString FileEnumeratorImpl::Next() {
  info_ = {};
  while (current_ || OpenNextFolder()) {
    const dirent* entry = readdir(current_.get());
    if (!entry) {
      current_.reset();
      continue;
    }
    if (IsDotOrDotDot(entry->d_name))
      continue;
    std::string path = JoinPath(current_path_, entry->d_name);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
      continue;
    const bool is_directory = S_ISDIR(st.st_mode);
    // Queued before Wanted is asked, so a walk for FILES alone still goes down.
    if (is_directory && recursive_)
      pending_.push_back(path);
    info_ = {is_directory, static_cast<int64_t>(st.st_size),
             static_cast<int64_t>(st.st_mtime)};
    if (Wanted(entry->d_name))
      return path;
  }
  // Without this, GetInfo after the end would describe the last entry turned down.
  info_ = {};
  return CefString();
}

CefFileEnumerator::FileInfo FileEnumeratorImpl::GetInfo() {
  return info_;
}

bool FileEnumeratorImpl::OpenNextFolder() {
  while (!pending_.empty()) {
    current_path_ = std::move(pending_.front());
    pending_.pop_front();
    // O_NOFOLLOW: a folder swapped for a link after lstat() is not entered.
    const int fd = open(current_path_.c_str(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
      continue;
    // On success the DIR owns |fd| and closes it; only after a failure is it closed below.
    current_.reset(fdopendir(fd));
    if (current_)
      return true;
    close(fd);
  }
  return false;
}

bool FileEnumeratorImpl::Wanted(const char* name) const {
  const int type = info_.is_directory ? DIRECTORIES : FILES;
  if ((file_type_ & type) == 0)
    return false;
  // Without FNM_PERIOD a wildcard also matches a leading dot: "*.txt" accepts ".a.txt".
  return pattern_.empty() || fnmatch(pattern_.c_str(), name, 0) == 0;
}
