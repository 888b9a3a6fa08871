// Entry of every test executable: isolates HOME and the XDG folders first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

int main(int argc, char** argv) {
  test_support::TempHome home;
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
