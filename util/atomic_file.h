// Writing a whole file so that readers see either the old file or the new
// one, never a part: the bytes go to a temporary file beside the target,
// reach the disk, and only then replace the target by a rename. A write
// that fails (a full disk, the process killed) leaves the old file as it
// was.
//
// Threading: any thread; blocks on the file system.
#ifndef UTIL_ATOMIC_FILE_H_
#define UTIL_ATOMIC_FILE_H_

#include <cstddef>
#include <string>

namespace tavri_util {

enum class AtomicWriteResult {
  kWritten,
  // The target is not an absolute path in an existing folder, or exists
  // and is not a regular file (a folder, a link, a device), or no file can
  // be made beside it.
  kCannotCreate,
  // The bytes could not all be written.
  kWriteFailed,
};

// Writes |size| bytes at |data| as the file |path|. A new file gets the
// permissions a newly created file gets (0666 less the umask), a replaced
// one keeps its own.
AtomicWriteResult WriteFileAtomically(const std::string& path,
                                      const void* data,
                                      size_t size);

}  // namespace tavri_util

#endif  // UTIL_ATOMIC_FILE_H_
