// The client's user-agent string.
//
// Threading: any thread.
#ifndef APP_USER_AGENT_H_
#define APP_USER_AGENT_H_

#include <string>

namespace client {

struct OsVersion {
  int major = 0;
  int minor = 0;
  int bugfix = 0;
  std::string architecture;
};

// The running kernel's release numbers and machine name (uname); numbers
// that cannot be read stay 0.
OsVersion GetOsVersion();

// Parses the leading "major.minor.patch" numbers of a kernel release such as
// "6.1.0-18-amd64"; missing numbers stay 0.
void ParseKernelRelease(const std::string& release, OsVersion& version);

// The user agent for |os|.
std::string BuildUserAgent(const OsVersion& os);

// The user agent of this machine.
std::string GetUserAgent();

}  // namespace client

#endif  // APP_USER_AGENT_H_
