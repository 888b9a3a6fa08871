#include "util/host_setting_url.h"

#include <cctype>
#include <string_view>

namespace client {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kSchemeEnd = "://";

// Where the host starts when |value| begins with "<scheme>://" (a letter,
// then letters, digits, '+', '-' or '.'); 0 otherwise.
size_t AuthorityStart(std::string_view value) {
  const size_t end = value.find(kSchemeEnd);
  if (end == std::string_view::npos || end == 0)
    return 0;
  if (!std::isalpha(static_cast<unsigned char>(value[0])))
    return 0;
  for (char c : value.substr(0, end)) {
    // The character functions of <cctype> are undefined for negative values, which a plain char
    // may hold.
    const unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.')
      return 0;
  }
  return end + kSchemeEnd.size();
}

}  // namespace

std::string HostSettingUrl(const std::string& value) {
  std::string_view text(value);
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos)
    return {};
  text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);

  const size_t authority = AuthorityStart(text);
  std::string url =
      authority ? std::string(text) : "https://" + std::string(text);
  const size_t keep =
      authority ? authority : std::string_view("https://").size();
  while (url.size() > keep && url.back() == '/')
    url.pop_back();
  return url;
}

}  // namespace client
