// URL and file name rules of the resource manager's providers.
//
// Threading: pure functions, except ResolveInsideFolder, which reads the
// file system (call it on a file thread).
#ifndef PLATFORM_SRC_WRAPPER_RESOURCE_MANAGER_PATH_H_
#define PLATFORM_SRC_WRAPPER_RESOURCE_MANAGER_PATH_H_

#include <optional>
#include <string>
#include <string_view>

namespace platform::resource_path {

// |url| without "?query" and "#fragment".
std::string StripQueryAndFragment(std::string_view url);

// The relative file name that |url_rest| (the part of a URL after a
// provider's prefix) stands for: percent escapes decoded once. Nothing for a
// name that is empty, holds a bad escape, NUL or a backslash, starts with
// '/', or has a "." or ".." segment.
std::optional<std::string> DecodeRelativeName(std::string_view url_rest);

// The real path of |relative| inside |folder| when it names an existing
// regular file whose resolved path (symbolic links followed) stays inside
// the resolved |folder|; nothing otherwise.
std::optional<std::string> ResolveInsideFolder(const std::string& folder,
                                               const std::string& relative);

}  // namespace platform::resource_path

#endif  // PLATFORM_SRC_WRAPPER_RESOURCE_MANAGER_PATH_H_
