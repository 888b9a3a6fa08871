// Keeping a folder tree private to the user who runs the client: the
// profile holds sign-in cookies in plain text, and trees made by earlier
// versions (or by the engine before the client set its file mode mask) are
// readable by every local user.
//
// Threading: any thread; blocks on the file system.
#ifndef UTIL_PRIVATE_TREE_H_
#define UTIL_PRIVATE_TREE_H_

#include <string>

namespace tavri_util {

// Takes the group and other permissions off |root| and everything under it
// that this user owns: folders become 0700, other entries keep only their
// owner's bits (a file 0644 becomes 0600, 0755 becomes 0700). Symbolic
// links are neither followed nor changed. Returns how many entries were
// changed; entries that cannot be changed are left as they are.
int MakeTreePrivate(const std::string& root);

}  // namespace tavri_util

#endif  // UTIL_PRIVATE_TREE_H_
