// Run-time settings for one test: writes them as the JSON settings file
// the client reads and loads it over the build settings; the destructor
// goes back to the build settings.
//
// Threading: the test's thread.
#ifndef TESTS_SUPPORT_SCOPED_SETTINGS_H_
#define TESTS_SUPPORT_SCOPED_SETTINGS_H_

#include <map>
#include <string>

#include "tests/support/temp_home.h"

namespace test_support {

class ScopedSettings {
 public:
  explicit ScopedSettings(const std::map<std::string, std::string>& values);
  ScopedSettings(const std::string& key, const std::string& value);
  ~ScopedSettings();
  ScopedSettings(const ScopedSettings&) = delete;
  ScopedSettings& operator=(const ScopedSettings&) = delete;

  // False when the file could not be written or loaded.
  bool loaded() const { return loaded_; }

 private:
  TempDir dir_;
  bool loaded_ = false;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_SCOPED_SETTINGS_H_
