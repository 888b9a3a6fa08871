/*
 * Turns a map into a JSON file in its own temporary folder and loads it into the process-wide
 * settings object. Because that object is shared, two instances alive at once affect each other:
 * destroying either one resets the settings for both.
 */
#include "tests/support/scoped_settings.h"

#include <sys/stat.h>

#include "include/cef_parser.h"
#include "include/cef_values.h"
#include "util/app_settings.h"

namespace test_support {

ScopedSettings::ScopedSettings(
    const std::map<std::string, std::string>& values) {
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  // Each value becomes a JSON string, so "8080" is written in quotes and not as a number.
  for (const auto& [key, value] : values)
    dict->SetString(key, value);
  CefRefPtr<CefValue> root = CefValue::Create();
  root->SetDictionary(dict);
  const std::string path = dir_.path() + "/settings.json";
  // Private, as a file that holds secrets must be.
  loaded_ =
      WriteFile(path, CefWriteJSON(root, JSON_WRITER_DEFAULT).ToString()) &&
      chmod(path.c_str(), 0600) == 0 &&
      client::AppSettings::Get()->LoadFile(path);
}

ScopedSettings::ScopedSettings(const std::string& key, const std::string& value)
    : ScopedSettings(std::map<std::string, std::string>{{key, value}}) {}

// Resets even when loading failed, and does so before dir_ is destroyed, since members go after
// the destructor body.
ScopedSettings::~ScopedSettings() {
  client::AppSettings::Get()->Reset();
}

}  // namespace test_support
