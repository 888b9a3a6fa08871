// Walks the entries of a folder, with their types, sizes and times.
//
// Threading: one enumerator is used by one thread at a time.
#ifndef PLATFORM_INCLUDE_CEF_FILE_ENUMERATOR_H_
#define PLATFORM_INCLUDE_CEF_FILE_ENUMERATOR_H_

#include <cstdint>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

class CefFileEnumerator : public virtual CefBaseRefCounted {
 public:
  enum FileType {
    FILES = 1 << 0,
    DIRECTORIES = 1 << 1,
  };

  struct FileInfo {
    bool is_directory = false;
    int64_t size = 0;
    // Seconds since 1970 (UTC).
    int64_t last_modified = 0;
  };

  // Enumerates |root_path|, descending into sub-folders when |recursive|.
  // |file_type| is a mask of FileType; |pattern| is a shell glob on the entry
  // name ("*.log"), empty for every entry. Null when |root_path| cannot be
  // opened.
  static CefRefPtr<CefFileEnumerator> Create(const CefString& root_path,
                                             bool recursive,
                                             int file_type,
                                             const CefString& pattern);

  // The full path of the next entry, empty at the end.
  virtual CefString Next() = 0;
  // Information about the entry last returned by Next().
  virtual FileInfo GetInfo() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_FILE_ENUMERATOR_H_
