// A temporary HOME with XDG folders inside, set for the whole test process so
// that no test reads or writes the real user's folders.
#ifndef TESTS_SUPPORT_TEMP_HOME_H_
#define TESTS_SUPPORT_TEMP_HOME_H_

#include <string>

namespace test_support {

class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& path() const { return path_; }
  // $XDG_DATA_HOME of the test process.
  std::string data_home() const { return path_ + "/.local/share"; }

  // The instance made by the test main.
  static TempHome* Get();

 private:
  std::string path_;
};

// A fresh temporary folder, removed with its contents on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes |data| to |path|, creating or truncating it.
bool WriteFile(const std::string& path, const std::string& data);

}  // namespace test_support

#endif  // TESTS_SUPPORT_TEMP_HOME_H_
