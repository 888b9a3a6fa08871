/*
 * Reads the host name and login name from the C library and turns a failed lookup into an empty
 * string.
 */
#include "tests/support/machine_facts.h"

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

namespace test_support {

std::string HostName() {
  // The zeroed spare byte is never offered to gethostname, so the name stays terminated.
  char name[HOST_NAME_MAX + 1] = {};
  return gethostname(name, sizeof(name) - 1) == 0 ? name : "";
}

std::string AccountName() {
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_name ? entry->pw_name : "";
}

}  // namespace test_support
