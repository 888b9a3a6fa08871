/*
 * Builds the client's user-agent string from the numbers and machine name that uname reports, read
 * afresh on each GetUserAgent call. Parsing and formatting are separate steps, so either can run
 * on given values without asking the kernel.
 */
#include "app/user_agent.h"

#include <sys/utsname.h>

#include <cstdio>

#include "util/client_version.h"

namespace client {
namespace {

constexpr char kBusinessName[] = "solvenda";
// The blanks around the slashes are part of what the service expects.
constexpr char kPrefix[] = "Mozilla / 5.0 ";
constexpr char kOsFormat[] = "(X11; Linux %d_%d_%d, %s)";
constexpr char kEngine[] =
    " AppleWebKit / 537.36 (KHTML, like Gecko) Chrome / 133.0.6943.35 "
    "Safari / 537.36 (NarvolinkClient-Linux-";

// Reads a decimal number at |pos|; false when there is none.
bool ReadNumber(const std::string& text, size_t& pos, int& out) {
  if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
    return false;
  long value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    // Further digits are dropped but still skipped, so the value fits an int and |pos| ends behind
    // the whole run: "1234567" gives 123456.
    if (value < 100000)
      value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  out = static_cast<int>(value);
  return true;
}

}  // namespace

void ParseKernelRelease(const std::string& release, OsVersion& version) {
  int* parts[] = {&version.major, &version.minor, &version.bugfix};
  size_t pos = 0;
  for (size_t i = 0; i < 3; ++i) {
    // A part not reached keeps the caller's value: "6.8-rc1" sets 6 and 8, then stops at the dash.
    if (i > 0) {
      if (pos >= release.size() || release[pos] != '.')
        return;
      ++pos;
    }
    if (!ReadNumber(release, pos, *parts[i]))
      return;
  }
}

OsVersion GetOsVersion() {
  OsVersion version;
  struct utsname name;
  if (uname(&name) != 0)
    return version;
  ParseKernelRelease(name.release, version);
  version.architecture = name.machine;
  return version;
}

std::string BuildUserAgent(const OsVersion& os) {
  char os_part[256];
  snprintf(os_part, sizeof(os_part), kOsFormat, os.major, os.minor, os.bugfix,
           os.architecture.c_str());
  // The last ")" closes the parenthesis opened in kEngine.
  return std::string(kPrefix) + os_part + kEngine + kBusinessName + "-" +
         ClientVersion() + ")";
}

std::string GetUserAgent() {
  return BuildUserAgent(GetOsVersion());
}

}  // namespace client
