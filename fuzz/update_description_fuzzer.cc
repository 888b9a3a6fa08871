// The update service's XML description of a package: any bytes are read or
// refused, and what is read goes into the update configuration file and
// comes back out of it unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_environment.h"
#include "updater/update_config.h"
#include "updater/update_messages.h"

namespace {

using client::browser::tavri::ParseCfgXml;
using client::browser::tavri::ParseUpdateDescription;
using client::browser::tavri::UpdateConfig;
using client::browser::tavri::UpdateConfigText;
using client::browser::tavri::UpdateDescription;

// The text is written by its size, so zero bytes inside it reach the file. The close runs even
// after a short write, and either failure gives false.
bool WriteFile(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::PrepareFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built from pointer and size because the input has no terminator and may hold zero bytes.
  const std::string xml(reinterpret_cast<const char*>(data), size);
  std::optional<UpdateDescription> description = ParseUpdateDescription(xml);
  if (!description)
    return 0;
  // Three fields come from the description; the others keep what a new UpdateConfig holds.
  UpdateConfig config;
  config.zipmd5 = description->md5;
  config.zipsignature = description->signature;
  // A missing gray value becomes an empty string, so after this step missing and empty look the
  // same.
  config.update_gray = description->gray.value_or("");
  const std::string path = fuzz::ScratchFolder() + "/updatercfg.xml";
  FUZZ_CHECK(WriteFile(path, UpdateConfigText(config)));
  UpdateConfig read;
  // Refusal is a failure here, unlike above: this text comes from UpdateConfigText and not from
  // the input.
  FUZZ_CHECK(ParseCfgXml(path, &read));
  FUZZ_CHECK(read.zipmd5 == config.zipmd5);
  FUZZ_CHECK(read.zipsignature == config.zipsignature);
  FUZZ_CHECK(read.update_gray == config.update_gray);
  return 0;
}
