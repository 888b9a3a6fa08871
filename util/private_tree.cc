#include "util/private_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace tavri_util {
namespace {

constexpr mode_t kOwnerBits = 0700;

// Tightens one entry; true when it was changed.
bool MakePrivate(const std::filesystem::path& path) {
  struct stat info = {};
  if (lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode) ||
      info.st_uid != geteuid()) {
    return false;
  }
  const mode_t current = info.st_mode & 07777;
  const mode_t wanted =
      S_ISDIR(info.st_mode) ? kOwnerBits : (current & kOwnerBits);
  if (current == wanted)
    return false;
  // Not following a link that replaced the entry meanwhile.
  return fchmodat(AT_FDCWD, path.c_str(), wanted, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

int MakeTreePrivate(const std::string& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (root.empty() || !fs::is_directory(fs::symlink_status(root, ec)))
    return 0;
  int changed = MakePrivate(root) ? 1 : 0;
  // The iterator does not follow links into other folders.
  fs::recursive_directory_iterator it(
      root, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (MakePrivate(it->path()))
      ++changed;
  }
  return changed;
}

}  // namespace tavri_util
