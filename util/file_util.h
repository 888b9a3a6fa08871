// Whole-file reads.
//
// Threading: any thread except TID_UI and TID_IO, where file reads are
// refused.
#ifndef UTIL_FILE_UTIL_H_
#define UTIL_FILE_UTIL_H_

#include <cstddef>
#include <limits>
#include <string>

#include "include/cef_string.h"

namespace client::file_util {

inline constexpr size_t kNoSizeLimit = std::numeric_limits<size_t>::max();

// Reads |path| into |contents| (when given), at most |max_size| bytes.
// False when the file cannot be opened, when it is larger than |max_size|
// (|contents| then holds the first |max_size| bytes) or on the UI or IO
// thread.
bool ReadFileToString(const CefString& path,
                      std::string* contents,
                      size_t max_size = kNoSizeLimit);

}  // namespace client::file_util

#endif  // UTIL_FILE_UTIL_H_
