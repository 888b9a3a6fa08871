/*
 * Decodes a local address and cuts the file path out of it.
 */
#include "handler/local_file_url.h"

#include <cstring>

#include "include/cef_parser.h"

namespace client::scheme_local {

LocalFileUrl ParseLocalFileUrl(const std::string& url) {
  LocalFileUrl result;
  result.decoded = CefURIDecode(url, true, UU_SPACES).ToString();
  const size_t prefix = result.decoded.find(kLocalUrlPrefix);
  // An address that ends right after the prefix yields an empty path, which differs from no path.
  if (prefix != std::string::npos)
    result.path = result.decoded.substr(prefix + std::strlen(kLocalUrlPrefix));
  return result;
}

}  // namespace client::scheme_local
