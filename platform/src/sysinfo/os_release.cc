/*
 * Parses shell-style assignments into a map and picks the name and version from it, with fallbacks
 * for missing keys. ReadOsRelease uses the first file that yields text; the second is not
 * consulted for keys the first one lacks.
 */
#include "src/sysinfo/os_release.h"

#include <map>

#include "src/sysinfo/system_files.h"

namespace {

constexpr const char* kFiles[] = {"/etc/os-release", "/usr/lib/os-release"};
// What os-release(5) says to assume when NAME is missing.
constexpr char kDefaultName[] = "Linux";

// The value after '=' as a shell would read it.
std::string Unquote(std::string_view value) {
  if (value.empty())
    return {};
  const char quote = value.front();
  if (quote != '"' && quote != '\'')
    return std::string(value);
  std::string out;
  for (size_t i = 1; i < value.size(); ++i) {
    const char c = value[i];
    // Whatever follows the closing quote is dropped; without a closing quote the rest of the line
    // is the value.
    if (c == quote)
      break;
    // A backslash escapes only in double quotes and only before these four characters: "a\$b"
    // gives a$b, while "a\nb" keeps its backslash. The size check stops a trailing backslash from
    // reading past the end.
    if (quote == '"' && c == '\\' && i + 1 < value.size() &&
        std::string_view("\"\\$`").find(value[i + 1]) !=
            std::string_view::npos) {
      out += value[++i];
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

OsRelease ParseOsRelease(std::string_view text) {
  std::map<std::string, std::string, std::less<>> values;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = TrimBlanks(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view()
                                         : text.substr(end + 1);
    if (line.empty() || line.front() == '#')
      continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0)
      continue;
    // Assignment lets the last line of a repeated key win, as in a shell.
    values[std::string(line.substr(0, equals))] =
        Unquote(line.substr(equals + 1));
  }
  auto get = [&values](std::string_view key) {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  };
  OsRelease release;
  release.name = get("NAME");
  if (release.name.empty())
    release.name = kDefaultName;
  release.version = get("VERSION_ID");
  if (release.version.empty())
    release.version = get("VERSION");
  return release;
}

OsRelease ReadOsRelease() {
  for (const char* path : kFiles) {
    const std::string text = ReadSystemFile(path);
    if (!text.empty())
      return ParseOsRelease(text);
  }
  // The default name is not filled in here, as only ParseOsRelease does that.
  return {};
}
