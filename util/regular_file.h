// Reading a small file that a start-up step depends on (settings, the
// start template, markers), or the size of a file the user picked, without
// ever blocking on it: anything but a regular file is refused, so a FIFO, a
// device or a folder put in its place cannot hang the client.
//
// Threading: any thread; blocks only on the file system.
#ifndef UTIL_REGULAR_FILE_H_
#define UTIL_REGULAR_FILE_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tavri_util {

struct RegularFileText {
  // The first bytes of the file, at most the size asked for.
  std::string text;
  // The file had more bytes than were read.
  bool truncated = false;
  // The file's permission bits (st_mode & 07777).
  mode_t mode = 0;
};

// Reads up to |max_size| bytes of |path| when it is a regular file. The
// file is opened without blocking and without following a symbolic link as
// the last part of |path|, and checked on the open descriptor, so what is
// checked is what is read. nullopt otherwise, with the reason in |error|
// when given ("is not a regular file", "Permission denied", ...); a file
// that does not exist leaves |error| empty, being no fault.
std::optional<RegularFileText> ReadRegularFile(const std::string& path,
                                               size_t max_size,
                                               std::string* error = nullptr);

// Opens |path| for reading when it is a regular file, following symbolic
// links (as for a file the user picked); checked on the descriptor, opened
// without blocking, so that a FIFO or a device cannot hold the caller. The
// descriptor (the caller closes it) with the file's size in |size|, or -1
// with the reason in |error| ("is a folder", "is not a regular file",
// "Permission denied", ...).
int OpenRegularFileForReading(const std::string& path,
                              int64_t* size,
                              std::string* error);

// The size in bytes of |path| when OpenRegularFileForReading can open it;
// 0 otherwise.
int64_t ReadableFileSize(const std::string& path);

}  // namespace tavri_util

#endif  // UTIL_REGULAR_FILE_H_
