// The application's resource folder and whole-file reads from it.
//
// Threading: any thread; LoadBinaryResource blocks on the file system.
#ifndef UTIL_RESOURCE_UTIL_H_
#define UTIL_RESOURCE_UTIL_H_

#include <string>

namespace client {

// The origin under which the internal pages of the resource folder are
// served.
inline constexpr char kInternalPagesOrigin[] = "http://tests/";

// <root>/Resources of the installed (or build) tree. Always true.
bool GetResourceDir(std::string& dir);

// Appends the file |resource_name| of the resource folder to
// |resource_data|; false, with |resource_data| untouched, when it cannot be
// opened.
bool LoadBinaryResource(const char* resource_name, std::string& resource_data);

}  // namespace client

#endif  // UTIL_RESOURCE_UTIL_H_
