// MIME types of the files the resource manager serves, by file extension.
//
// Threading: any thread; pure function.
#ifndef PLATFORM_SRC_WRAPPER_RESOURCE_MANAGER_MIME_TYPES_H_
#define PLATFORM_SRC_WRAPPER_RESOURCE_MANAGER_MIME_TYPES_H_

#include <string>
#include <string_view>

namespace platform::resource_path {

// By the extension of the last name of |path|, ignoring case;
// "application/octet-stream" for an unknown or missing one.
std::string MimeTypeForPath(std::string_view path);

}  // namespace platform::resource_path

#endif  // PLATFORM_SRC_WRAPPER_RESOURCE_MANAGER_MIME_TYPES_H_
