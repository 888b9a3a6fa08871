// The update configuration file: any bytes are read or refused, and what
// is read is written back unchanged, since the next start installs from the
// file the check wrote.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_environment.h"
#include "updater/update_config.h"

namespace {

using client::browser::tavri::ParseCfgXml;
using client::browser::tavri::UpdateConfig;
using client::browser::tavri::UpdateConfigText;

// Counts as written only when every byte went in and the close succeeded. fclose stands first in
// the return so that the file is closed after a short write too, and an error in flushing buffered
// bytes is noticed.
bool WriteFile(const std::string& path, const void* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// Compares the fields one by one, so a field added to UpdateConfig must be added here too, or its
// loss on the way through the file goes unnoticed.
bool SameConfig(const UpdateConfig& a, const UpdateConfig& b) {
  return a.zipenv == b.zipenv && a.version == b.version &&
         a.force_update == b.force_update && a.zipurl == b.zipurl &&
         a.zipmd5 == b.zipmd5 && a.zipsignature == b.zipsignature &&
         a.update_gray == b.update_gray && a.deploy_type == b.deploy_type;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::PrepareFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::ScratchFolder() + "/updatercfg.xml";
  FUZZ_CHECK(WriteFile(path, data, size));
  UpdateConfig read;
  if (!ParseCfgXml(path, &read))
    return 0;
  const std::string text = UpdateConfigText(read);
  FUZZ_CHECK(text.find('\n') == std::string::npos);
  // Opening with "wb" cuts the file to zero length, so nothing of a longer input remains behind
  // the new text.
  FUZZ_CHECK(WriteFile(path, text.data(), text.size()));
  // A fresh object, so that a field the second parse fails to set cannot pass with the first
  // parse's value.
  UpdateConfig again;
  FUZZ_CHECK(ParseCfgXml(path, &again));
  FUZZ_CHECK(SameConfig(read, again));
  return 0;
}
