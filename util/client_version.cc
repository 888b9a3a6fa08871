#include "util/client_version.h"

#include "util/build_config.h"

// Weak, so that a build of another version (the later client that update
// tests install) links a definition of its own and nothing else changes.
extern "C" __attribute__((weak)) const char solvenda_client_version[] =
    SOLVENDA_CLIENT_VERSION_TEXT;

namespace client {

std::string ClientVersion() {
  return solvenda_client_version;
}

const char* ClientArch() {
#if defined(__x86_64__)
  return "x64";
#elif defined(__aarch64__)
  return "arm64";
#elif defined(__i386__)
  return "x86";
#elif defined(__arm__)
  return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#else
  return "unknown";
#endif
}

std::string ClientId() {
  return std::string("solvenda-linux-") + ClientArch();
}

}  // namespace client
