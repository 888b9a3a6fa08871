/*
 * Folds ASCII letters to compare names and walks the whole map to find them, because the
 * multimap's own ordering keeps spellings that differ in case apart.
 */
#include "src/net/header_map_util.h"

#include <algorithm>

namespace platform::net {
namespace {

char16_t AsciiLower(char16_t c) {
  // u'Q' becomes u'q'; anything outside A to Z, accented letters included, passes unchanged.
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool HasName(const HeaderMultimap& headers, const CefString& name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& entry) {
    return HeaderNameEquals(entry.first, name);
  });
}

}  // namespace

bool HeaderNameEquals(const CefString& a, const CefString& b) {
  const std::u16string& x = a.ToString16();
  const std::u16string& y = b.ToString16();
  // The sizes are compared first because std::equal is given no end for y and would read past a
  // shorter one.
  return x.size() == y.size() &&
         std::equal(x.begin(), x.end(), y.begin(), [](char16_t l, char16_t r) {
           return AsciiLower(l) == AsciiLower(r);
         });
}

CefString FindHeader(const HeaderMultimap& headers, const CefString& name) {
  for (const auto& [key, value] : headers) {
    if (HeaderNameEquals(key, name))
      return value;
  }
  return CefString();
}

void SetHeader(HeaderMultimap& headers,
               const CefString& name,
               const CefString& value,
               bool overwrite) {
  if (name.empty())
    return;
  if (HasName(headers, name)) {
    if (!overwrite)
      return;
    // Erasing by key would leave other spellings behind, such as "accept" when |name| is "Accept".
    std::erase_if(headers, [&](const auto& entry) {
      return HeaderNameEquals(entry.first, name);
    });
  }
  headers.emplace(name, value);
}

}  // namespace platform::net
