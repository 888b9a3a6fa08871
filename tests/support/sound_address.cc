/*
 * Keeps one temporary folder for the program's sound socket from SetUp() to TearDown().
 * SocketPath() dereferences it, so it may be called only between the two.
 */
#include "tests/support/sound_address.h"

#include <cstdlib>

namespace test_support {

// static
std::unique_ptr<TempDir>& SoundAddress::Folder() {
  static std::unique_ptr<TempDir> folder;
  return folder;
}

// static
std::string SoundAddress::SocketPath() {
  return Folder()->path() + "/native";
}

void SoundAddress::SetUp() {
  Folder() = std::make_unique<TempDir>();
  setenv("PULSE_SERVER", ("unix:" + SocketPath()).c_str(), 1);
}

void SoundAddress::TearDown() {
  unsetenv("PULSE_SERVER");
  Folder().reset();
}

}  // namespace test_support
