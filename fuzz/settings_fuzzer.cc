// The run-time settings file: any bytes are loaded or refused as a whole;
// what is loaded is every string member of the object as written, and the
// values derived from it (service origins, host URLs) come out of any text.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_environment.h"
#include "include/cef_parser.h"
#include "include/cef_values.h"
#include "util/app_settings.h"

namespace {

using client::AppSettings;

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::PrepareFuzzEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Private to its owner, so that secrets are taken too.
  const std::string path = fuzz::ScratchFolder() + "/settings.json";
  FUZZ_CHECK(WriteFile(path, data, size));
  chmod(path.c_str(), 0600);
  AppSettings* settings = AppSettings::Get();
  settings->Reset();
  const std::string defaults = settings->ClassroomHost();
  const bool loaded = settings->LoadFile(path);

  CefRefPtr<CefValue> value = CefParseJSON(data, size, JSON_PARSER_RFC);
  const bool is_object = value && value->GetType() == VTYPE_DICTIONARY;
  FUZZ_CHECK(loaded == is_object);
  if (!loaded) {
    FUZZ_CHECK(settings->ClassroomHost() == defaults);
    return 0;
  }
  CefRefPtr<CefDictionaryValue> object = value->GetDictionary();
  CefDictionaryValue::KeyList keys;
  object->GetKeys(keys);
  for (const CefString& key : keys) {
    if (object->GetType(key) == VTYPE_STRING)
      FUZZ_CHECK(settings->GetString(key) == object->GetString(key).ToString());
  }
  settings->ServiceOrigins();
  for (const char* host :
       {AppSettings::kClassroomHost, AppSettings::kLogUploadHost,
        AppSettings::kProbeHost, AppSettings::kAuthServerHost}) {
    settings->GetUrl(host);
    settings->IsServiceHost(settings->GetString(host));
  }
  return 0;
}
