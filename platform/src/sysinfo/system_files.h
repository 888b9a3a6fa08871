// Small system files (/proc, /sys, /etc) read whole.
//
// Threading: any thread.
#ifndef PLATFORM_SRC_SYSINFO_SYSTEM_FILES_H_
#define PLATFORM_SRC_SYSINFO_SYSTEM_FILES_H_

#include <string>
#include <string_view>

// The file's contents; empty when it cannot be read.
std::string ReadSystemFile(const std::string& path);

// The first line of the file without blanks around it, as the kernel's
// one-value files (/sys/...) hold it; empty when it cannot be read.
std::string ReadSystemValue(const std::string& path);

// |text| without blanks (spaces, tabs, line ends) at either end.
std::string_view TrimBlanks(std::string_view text);

#endif  // PLATFORM_SRC_SYSINFO_SYSTEM_FILES_H_
