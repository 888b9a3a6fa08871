/*
 * Makes temporary folders and deletes them again, and reads and writes whole files. TempHome also
 * points HOME and the XDG variables at its folder and publishes itself through g_home. Both
 * classes pass their folder to ArchiveLogs() before they delete it, so that order must stay.
 */
#include "tests/support/temp_home.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/log_archive.h"

namespace test_support {
namespace {

TempHome* g_home = nullptr;

std::string MakeTempDir(const char* prefix) {
  std::string tmpl =
      std::filesystem::temp_directory_path().string() + "/" + prefix + "XXXXXX";
  // mkdtemp() replaces the six X's in place, so the template itself becomes the result.
  if (!mkdtemp(tmpl.data()))
    return {};
  return tmpl;
}

}  // namespace

TempHome::TempHome() : path_(MakeTempDir("solvenda-home-")) {
  std::filesystem::create_directories(data_home());
  std::filesystem::create_directories(path_ + "/.config");
  std::filesystem::create_directories(path_ + "/.cache");
  setenv("HOME", path_.c_str(), 1);
  setenv("XDG_DATA_HOME", data_home().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (path_ + "/.config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (path_ + "/.cache").c_str(), 1);
  g_home = this;
}

TempHome::~TempHome() {
  g_home = nullptr;
  ArchiveLogs(path_);
  std::error_code ec;
  if (!path_.empty())
    std::filesystem::remove_all(path_, ec);
}

TempHome* TempHome::Get() {
  return g_home;
}

TempDir::TempDir() : path_(MakeTempDir("solvenda-test-")) {}

TempDir::~TempDir() {
  ArchiveLogs(path_);
  std::error_code ec;
  // An empty path means that no folder was made. The error_code overload keeps a failed removal
  // from throwing out of the destructor.
  if (!path_.empty())
    std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

bool WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
  return static_cast<bool>(out);
}

}  // namespace test_support
