// Checks of names that come from a page or a service before they become
// part of a path under a folder the user chose: such a name must stay
// inside that folder.
//
// Threading: any thread.
#ifndef UTIL_SAFE_PATH_H_
#define UTIL_SAFE_PATH_H_

#include <string_view>

namespace tavri_util {

// A name for one file or folder directly inside a folder: not empty, not
// "." or "..", without '/' and without NUL.
bool IsPlainFileName(std::string_view name);

// A relative path of plain names joined by single '/' ("week1/slides"):
// not absolute, no empty, "." or ".." component, no NUL. Empty is not one.
bool IsRelativeSubPath(std::string_view path);

}  // namespace tavri_util

#endif  // UTIL_SAFE_PATH_H_
