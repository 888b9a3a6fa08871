// MD5 digest of a file, for checking downloaded packages.
//
// Threading: any thread; the call blocks while it reads the file.
#ifndef UTIL_MD5_CTX_NEW_H_
#define UTIL_MD5_CTX_NEW_H_

#include <string>

#include "include/cef_string.h"

class MD5_CTX_NEW {
 public:
  // The MD5 of the file's bytes as 32 lower-case hexadecimal digits; empty
  // when the file cannot be opened or the digest cannot be set up.
  static std::string GetFileMd5(const CefString& path);
};

#endif  // UTIL_MD5_CTX_NEW_H_
