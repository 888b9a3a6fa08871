// The folders of the web engine's cache inside the profile.
//
// Threading: any thread; the calls block on the file system. Start-up calls
// GetCachPath on the main thread before any other thread uses the cache.
#ifndef APP_CACHE_PATH_H_
#define APP_CACHE_PATH_H_

#include <string>

namespace client {

// Prepares the cache and returns the absolute path of
// <data folder>/solvenda/Profiles/Cache2: creates the profile folder, empties
// Cache2 when the cache-clearing marker is present (and removes the marker),
// makes sure Cache2 exists and removes the "Cache" folder of earlier
// versions. Every call repeats this; folder operations that fail leave the
// folder as it was and report nothing.
std::string GetCachPath();

// <data folder>/solvenda/Profiles, the profile folder that holds Cache2 (not
// created).
std::string GetCacheProfilesPath();

// <data folder>/solvenda/Profiles/del_cache. Clearing the cache from the page
// writes this empty file, and the next start empties Cache2. It lies beside
// Cache2 so that neither emptying Cache2 nor removing the old Cache folder
// takes it away before it is seen.
std::string GetCacheClearMarkerPath();

}  // namespace client

#endif  // APP_CACHE_PATH_H_
