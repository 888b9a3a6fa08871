// The profile folders the client keeps its data in (the engine's, with
// Cache2 and the cookies, and the log's; one folder unless the executable
// was renamed): made private to the user at start-up, and tried for
// writing, so that a read-only or full disk is told instead of silently
// losing sign-ins and logs.
//
// Threading: main thread, at start-up.
#ifndef APP_PROFILE_ACCESS_H_
#define APP_PROFILE_ACCESS_H_

#include <optional>
#include <string>
#include <vector>

namespace client {

struct ProfileProblem {
  std::string folder;
  // errno of the failed step.
  int error = 0;
};

// The profile folders, without duplicates.
std::vector<std::string> ProfileFolders();

// Takes group and other permissions off every profile tree; returns how
// many entries were changed.
int MakeProfilesPrivate();

// The first profile folder that cannot be made or written into (a
// read-only or full file system, a file in the way), or nullopt. The test
// writes one small file into each folder and removes it.
std::optional<ProfileProblem> FindProfileProblem();

}  // namespace client

#endif  // APP_PROFILE_ACCESS_H_
