#include "app/cache_path.h"

#include "include/cef_file_util.h"
#include "util/regular_file.h"

namespace client {
namespace {

constexpr char kSep[] = "/";
constexpr char kCacheFolder[] = "Cache2";
// The cache folder of earlier versions.
constexpr char kOldCacheFolder[] = "Cache";

// Only a regular file counts: opening anything else might block start-up.
bool MarkerPresent(const std::string& marker) {
  return tavri_util::ReadRegularFile(marker, 0).has_value();
}

}  // namespace

std::string GetCachPath() {
  const std::string profiles = GetCacheProfilesPath();
  CefCreateDirectory(profiles);

  std::string cache = profiles + kSep + kCacheFolder;
  const std::string marker = GetCacheClearMarkerPath();
  if (MarkerPresent(marker))
    CefDeleteFile(cache, true);
  CefDeleteFile(marker, false);
  CefCreateDirectory(cache);

  const std::string old_cache = profiles + kSep + kOldCacheFolder;
  if (CefDirectoryExists(old_cache))
    CefDeleteFile(old_cache, true);
  return cache;
}

}  // namespace client
