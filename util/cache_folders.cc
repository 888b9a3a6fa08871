/*
 * Joins fixed names onto the application support folder. The marker path extends the profiles
 * path, so moving the profiles moves the marker too.
 */
#include "util/cache_folders.h"

#include "util/tavri_util.h"

namespace client {
namespace {

constexpr char kSep[] = "/";
constexpr char kProductFolder[] = "solvenda";
constexpr char kProfilesFolder[] = "Profiles";
constexpr char kClearMarker[] = "del_cache";

}  // namespace

std::string GetCacheProfilesPath() {
  return tavri_util::GetAppSupportDir() + kSep + kProductFolder + kSep +
         kProfilesFolder;
}

std::string GetCacheClearMarkerPath() {
  return GetCacheProfilesPath() + kSep + kClearMarker;
}

}  // namespace client
