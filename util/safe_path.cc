#include "util/safe_path.h"

namespace tavri_util {

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..")
    return false;
  return name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool IsRelativeSubPath(std::string_view path) {
  if (path.empty())
    return false;
  while (true) {
    const size_t slash = path.find('/');
    if (!IsPlainFileName(path.substr(0, slash)))
      return false;
    if (slash == std::string_view::npos)
      return true;
    path.remove_prefix(slash + 1);
  }
}

}  // namespace tavri_util
