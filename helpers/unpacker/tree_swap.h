// Puts one folder in the place of another.
//
// Threading: any thread; blocks on the file system.
#ifndef HELPERS_UNPACKER_TREE_SWAP_H_
#define HELPERS_UNPACKER_TREE_SWAP_H_

#include <string>

namespace unpacker {

// Exchanges the folders |a| and |b| (both on one file system). Where the
// file system can, in one atomic step, so that a process killed at any
// moment leaves each name holding a whole tree; elsewhere with three
// renames, then |atomic| is false. False, with both in place, when it
// cannot.
bool ExchangeFolders(const std::string& a,
                     const std::string& b,
                     bool* atomic,
                     std::string* error);

}  // namespace unpacker

#endif  // HELPERS_UNPACKER_TREE_SWAP_H_
