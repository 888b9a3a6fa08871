/*
 * Folds a copy byte by byte, so the length and the bytes outside A-Z stay unchanged.
 */
#include "util/ascii_lower.h"

#include <algorithm>

namespace tavri_util {

std::string AsciiLower(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

}  // namespace tavri_util
