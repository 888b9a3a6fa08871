// The version this client announces and compares offered updates with: the
// application version followed by the build suffix ("11.14.3" + ".0902").
//
// Threading: any thread.
#ifndef UTIL_CLIENT_VERSION_H_
#define UTIL_CLIENT_VERSION_H_

#include <string>

namespace client {

std::string ClientVersion();

// The processor architecture this client is built for, as the update
// service names packages: "x64", "arm64", "x86", "arm", else the
// compiler's own name of it.
const char* ClientArch();

// "solvenda-linux-" + ClientArch(): the client the service offers packages
// of.
std::string ClientId();

}  // namespace client

#endif  // UTIL_CLIENT_VERSION_H_
