// Where the web engine's cache lives, shared by the start-up routine that
// prepares it (app/cache_path.h) and the page's "ClearCache", which leaves
// the marker that routine looks for.
//
// Threading: any thread.
#ifndef UTIL_CACHE_FOLDERS_H_
#define UTIL_CACHE_FOLDERS_H_

#include <string>

namespace client {

// <data folder>/solvenda/Profiles, the profile folder that holds Cache2 (not
// created).
std::string GetCacheProfilesPath();

// <data folder>/solvenda/Profiles/del_cache. Clearing the cache from the page
// writes this empty file, and the next start empties Cache2. It lies beside
// Cache2 so that neither emptying Cache2 nor removing the old Cache folder
// takes it away before it is seen.
std::string GetCacheClearMarkerPath();

}  // namespace client

#endif  // UTIL_CACHE_FOLDERS_H_
