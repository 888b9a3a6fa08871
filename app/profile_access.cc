#include "app/profile_access.h"

#include <algorithm>
#include <vector>

#include "app/cache_path.h"
#include "diagnostics/file_logger.h"
#include "util/private_tree.h"

namespace client {

std::vector<std::string> ProfileFolders() {
  std::vector<std::string> folders = {GetCacheProfilesPath(),
                                      FileLogger::GetProfilesFolder()};
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  return folders;
}

int MakeProfilesPrivate() {
  int changed = 0;
  for (const std::string& folder : ProfileFolders())
    changed += tavri_util::MakeTreePrivate(folder);
  return changed;
}

}  // namespace client
