// Where a test program's sound server listens: a socket in a temporary
// folder, named to every process of the program through PULSE_SERVER from
// the start, so whichever web process plays a page (even one the engine
// made before the server ran) finds the server. A test program registers
// it as a global environment:
//   testing::AddGlobalTestEnvironment(new test_support::SoundAddress());
//
// Threading: the test's main thread.
#ifndef TESTS_SUPPORT_SOUND_ADDRESS_H_
#define TESTS_SUPPORT_SOUND_ADDRESS_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/temp_home.h"

namespace test_support {

class SoundAddress : public testing::Environment {
 public:
  // The socket path a SoundServer listens on.
  static std::string SocketPath();

  void SetUp() override;
  void TearDown() override;

 private:
  static std::unique_ptr<TempDir>& Folder();
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_SOUND_ADDRESS_H_
