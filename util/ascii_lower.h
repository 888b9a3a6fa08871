// ASCII case folding for matching markers in addresses: only A-Z change, so
// neither the locale nor multi-byte text can alter a match.
//
// Threading: any thread.
#ifndef UTIL_ASCII_LOWER_H_
#define UTIL_ASCII_LOWER_H_

#include <string>

namespace tavri_util {

std::string AsciiLower(const std::string& text);

}  // namespace tavri_util

#endif  // UTIL_ASCII_LOWER_H_
