// CefFileEnumerator over readdir().
//
// Folders are walked breadth first with one folder open at a time; within a
// folder, entries come in readdir() order. Symbolic links are reported as
// files (with the link's own size and time) and never descended into. The
// pattern filters the entries returned, not the folders descended into. A
// sub-folder that cannot be opened is skipped.
//
// Threading: one thread at a time.
#ifndef PLATFORM_SRC_FILES_FILE_ENUMERATOR_IMPL_H_
#define PLATFORM_SRC_FILES_FILE_ENUMERATOR_IMPL_H_

#include <dirent.h>

#include <deque>
#include <memory>
#include <string>

#include "include/cef_file_enumerator.h"

class FileEnumeratorImpl : public CefFileEnumerator {
 public:
  struct DirCloser {
    void operator()(DIR* dir) const {
      if (dir)
        closedir(dir);
    }
  };
  using ScopedDir = std::unique_ptr<DIR, DirCloser>;

  FileEnumeratorImpl(ScopedDir root,
                     std::string root_path,
                     bool recursive,
                     int file_type,
                     std::string pattern);
  FileEnumeratorImpl(const FileEnumeratorImpl&) = delete;
  FileEnumeratorImpl& operator=(const FileEnumeratorImpl&) = delete;

  CefString Next() override;
  FileInfo GetInfo() override;

 private:
  ~FileEnumeratorImpl() override = default;

  // Opens the next pending folder; false when none is left.
  bool OpenNextFolder();
  // Whether the entry |name|, described by info_, is returned.
  bool Wanted(const char* name) const;

  ScopedDir current_;
  std::string current_path_;
  std::deque<std::string> pending_;
  const bool recursive_;
  const int file_type_;
  const std::string pattern_;
  FileInfo info_;

  IMPLEMENT_REFCOUNTING(FileEnumeratorImpl);
};

#endif  // PLATFORM_SRC_FILES_FILE_ENUMERATOR_IMPL_H_
