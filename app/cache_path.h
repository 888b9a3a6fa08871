// The folders of the web engine's cache inside the profile.
//
// Threading: any thread; the calls block on the file system. Start-up calls
// GetCachPath on the main thread before any other thread uses the cache.
#ifndef APP_CACHE_PATH_H_
#define APP_CACHE_PATH_H_

#include <string>

#include "util/cache_folders.h"

namespace client {

// Prepares the cache and returns the absolute path of
// <data folder>/solvenda/Profiles/Cache2: creates the profile folder, empties
// Cache2 when the cache-clearing marker is present (and removes the marker),
// makes sure Cache2 exists and removes the "Cache" folder of earlier
// versions. Every call repeats this; folder operations that fail leave the
// folder as it was and report nothing.
std::string GetCachPath();

}  // namespace client

#endif  // APP_CACHE_PATH_H_
