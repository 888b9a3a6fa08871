// The file that a "local://ppt/" address names: the address decoded
// (escaped spaces too; escaped slashes and the characters that delimit an
// address stay escaped), then everything after its first "local://ppt/".
// An address without the prefix names none.
//
// Threading: any thread.
#ifndef HANDLER_LOCAL_FILE_URL_H_
#define HANDLER_LOCAL_FILE_URL_H_

#include <optional>
#include <string>

namespace client::scheme_local {

inline constexpr char kLocalUrlPrefix[] = "local://ppt/";

// The decoded address, and the path in it; no path without the prefix.
struct LocalFileUrl {
  std::string decoded;
  std::optional<std::string> path;
};

LocalFileUrl ParseLocalFileUrl(const std::string& url);

}  // namespace client::scheme_local

#endif  // HANDLER_LOCAL_FILE_URL_H_
