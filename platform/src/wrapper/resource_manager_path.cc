/*
 * Turns the tail of a URL into the real path of a file in a folder, in two stages.
 * DecodeRelativeName() works on text alone and refuses names that could climb out of the folder or
 * be cut short. ResolveInsideFolder() then asks the file system and compares resolved paths, which
 * covers symbolic links; it does not repeat the text checks, so the decoding comes first.
 */
#include "src/wrapper/resource_manager_path.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <memory>

namespace platform::resource_path {

namespace {

// realpath() allocates its result with malloc(), so it must go back through free().
struct FreeDeleter {
  void operator()(char* p) const { free(p); }
};

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must be present: "%4" fails here, while "%41" gives 4 * 16 + 1 = 65, 'A'.
    if (i + 2 >= text.size())
      return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0)
      return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

bool HasDotSegment(std::string_view name) {
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos)
      end = name.size();
    const std::string_view segment = name.substr(start, end - start);
    if (segment == "." || segment == "..")
      return true;
    start = end + 1;
  }
  return false;
}

std::optional<std::string> RealPath(const std::string& path) {
  std::unique_ptr<char, FreeDeleter> resolved(realpath(path.c_str(), nullptr));
  if (!resolved)
    return std::nullopt;
  return std::string(resolved.get());
}

}  // namespace

std::string StripQueryAndFragment(std::string_view url) {
  return std::string(url.substr(0, url.find_first_of("?#")));
}

std::optional<std::string> DecodeRelativeName(std::string_view url_rest) {
  std::optional<std::string> name = PercentDecode(url_rest);
  if (!name || name->empty() || name->front() == '/')
    return std::nullopt;
  // Checked after decoding, so "%2e%2e/a" is refused as "../a". A NUL would end the path early at
  // c_str().
  if (name->find('\0') != std::string::npos ||
      name->find('\\') != std::string::npos || HasDotSegment(*name)) {
    return std::nullopt;
  }
  return name;
}

std::optional<std::string> ResolveInsideFolder(const std::string& folder,
                                               const std::string& relative) {
  const std::optional<std::string> root = RealPath(folder);
  if (!root)
    return std::nullopt;
  std::optional<std::string> file = RealPath(*root + "/" + relative);
  if (!file)
    return std::nullopt;
  // The slash stops "/srv/www-old/a" from passing as inside "/srv/www"; a root of "/" already ends
  // in one.
  const std::string prefix = *root == "/" ? *root : *root + "/";
  if (file->compare(0, prefix.size(), prefix) != 0)
    return std::nullopt;
  struct stat info;
  if (stat(file->c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  return file;
}

}  // namespace platform::resource_path
