#include "app/cache_path.h"

#include "include/cef_file_util.h"
#include "include/cef_stream.h"
#include "util/tavri_util.h"

namespace client {
namespace {

constexpr char kSep[] = "/";
constexpr char kProductFolder[] = "solvenda";
constexpr char kProfilesFolder[] = "Profiles";
constexpr char kCacheFolder[] = "Cache2";
// The cache folder of earlier versions.
constexpr char kOldCacheFolder[] = "Cache";
constexpr char kClearMarker[] = "del_cache";

std::string ProfilesPath() {
  return tavri_util::GetAppSupportDir() + kSep + kProductFolder + kSep +
         kProfilesFolder;
}

bool MarkerPresent(const std::string& marker) {
  // The reader closes the file when it goes out of scope.
  return CefStreamReader::CreateForFile(marker) != nullptr;
}

}  // namespace

std::string GetCacheClearMarkerPath() {
  return ProfilesPath() + kSep + kClearMarker;
}

std::string GetCachPath() {
  const std::string profiles = ProfilesPath();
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
