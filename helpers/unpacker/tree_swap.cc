/*
 * Swaps two folder names with the kernel's atomic exchange and falls back to three plain renames
 * through a spare name where that exchange is refused.
 */
#include "helpers/unpacker/tree_swap.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>

namespace unpacker {

bool ExchangeFolders(const std::string& a,
                     const std::string& b,
                     bool* atomic,
                     std::string* error) {
  *atomic = true;
  if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) ==
      0) {
    return true;
  }
  // Only a file system without the exchange (EINVAL) takes the slow way.
  if (errno != EINVAL) {
    *error = std::string("cannot exchange the folders: ") + strerror(errno);
    return false;
  }
  *atomic = false;
  // With a = /x/new this gives /x/new.aside, in the same parent folder, since rename cannot cross
  // file systems.
  const std::string aside = a + ".aside";
  if (rename(a.c_str(), aside.c_str()) != 0) {
    *error = std::string("cannot move the folder aside: ") + strerror(errno);
    return false;
  }
  if (rename(b.c_str(), a.c_str()) != 0) {
    *error = std::string("cannot move the folder in: ") + strerror(errno);
    // The error text is built first, since this rename, which undoes the first one, may change
    // errno.
    rename(aside.c_str(), a.c_str());
    return false;
  }
  if (rename(aside.c_str(), b.c_str()) != 0) {
    *error = std::string("cannot move the folder back: ") + strerror(errno);
    return false;
  }
  return true;
}

}  // namespace unpacker
