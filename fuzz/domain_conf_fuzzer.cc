// The domain configuration answer: any bytes give no login address or a
// usable one (http or https with a host), since the stored address becomes
// the start page, which gets the bridge.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_environment.h"
#include "updater/domain_conf.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::PrepareFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string response(reinterpret_cast<const char*>(data), size);
  const std::string url = client::browser::tavri::LoginUrlOfResponse(response);
  FUZZ_CHECK(url.empty() || client::browser::tavri::IsUsableLoginUrl(url));
  return 0;
}
