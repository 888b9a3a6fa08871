// Launch links, which any web page can make the desktop hand to the
// client: any text is taken or refused without harm, credentials become
// cookies only for the service's hosts, and the log's masking of a link's
// secrets stays as it is when applied again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/tavri_cookie_manager.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_environment.h"
#include "util/app_settings.h"
#include "util/secret_mask.h"

namespace {

using client::AppSettings;
using client::browser::tavri::TavriCookieManager;

bool WriteSettings(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file)
    return false;
  const bool written = std::fputs(text.c_str(), file) >= 0;
  return std::fclose(file) == 0 && written;
}

void CheckMasking(const std::string& text) {
  const std::string masked = tavri_util::MaskUrlSecrets(text);
  FUZZ_CHECK(tavri_util::MaskUrlSecrets(masked) == masked);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::PrepareFuzzEnvironment();
  // The service's hosts, as the parser's tests have them.
  const std::string path = fuzz::ScratchFolder() + "/settings.json";
  FUZZ_CHECK(WriteSettings(
      path,
      R"({"serviceOrigins": "https://class.example.com, h.example.com:8443"})"));
  FUZZ_CHECK(AppSettings::Get()->LoadFile(path));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckMasking(text);
  CefRefPtr<TavriCookieManager> manager = new TavriCookieManager();
  if (!manager->ParseURL(text))
    return 0;
  FUZZ_CHECK(text.find("urlpath=") != std::string::npos);
  FUZZ_CHECK(!manager->url().empty());
  CheckMasking(manager->url());
  if (manager->cookie_count() > 0)
    FUZZ_CHECK(AppSettings::Get()->IsServiceHost(manager->host()));
  return 0;
}
