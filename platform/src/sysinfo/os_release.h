// The distribution's name and version from its os-release file.
//
// Threading: any thread.
#ifndef PLATFORM_SRC_SYSINFO_OS_RELEASE_H_
#define PLATFORM_SRC_SYSINFO_OS_RELEASE_H_

#include <string>
#include <string_view>

struct OsRelease {
  std::string name;     // NAME, "Linux" when the file does not say
  std::string version;  // VERSION_ID, else VERSION; empty when neither
};

// Reads the text of an os-release file: "KEY=value" lines, the value bare
// or in single or double quotes (with \" \\ \$ \` escapes in double ones);
// comments and other lines are skipped.
OsRelease ParseOsRelease(std::string_view text);

// /etc/os-release, else /usr/lib/os-release; empty members when neither
// can be read.
OsRelease ReadOsRelease();

#endif  // PLATFORM_SRC_SYSINFO_OS_RELEASE_H_
