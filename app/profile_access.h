// The profile folders the client keeps its data in (the engine's, with
// Cache2 and the cookies, and the log's; one folder unless the executable
// was renamed), made private to the user at start-up.
//
// Threading: main thread, at start-up.
#ifndef APP_PROFILE_ACCESS_H_
#define APP_PROFILE_ACCESS_H_

#include <string>
#include <vector>

namespace client {

// The profile folders, without duplicates.
std::vector<std::string> ProfileFolders();

// Takes group and other permissions off every profile tree; returns how
// many entries were changed.
int MakeProfilesPrivate();

}  // namespace client

#endif  // APP_PROFILE_ACCESS_H_
