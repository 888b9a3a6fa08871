// Starting the browser layer without a display fails cleanly with exit
// code 1. Runs in a fresh child process, since the test process itself has
// started the layer already.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "include/cef_app.h"

namespace {

// Exits with 10 + the layer's exit code when the start fails, 100 when it
// unexpectedly succeeds.
[[noreturn]] void StartWithoutDisplay() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  static char program[] = "browser_tests";
  static char* argv[] = {program, nullptr};
  CefMainArgs args;
  args.argc = 1;
  args.argv = argv;
  const bool started = CefInitialize(args, CefSettings(), nullptr, nullptr);
  _exit(started ? 100 : 10 + CefGetExitCode());
}

TEST(BrowserInitializeDeathTest, NoDisplayFailsWithExitCodeOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartWithoutDisplay(), testing::ExitedWithCode(11), "");
}

}  // namespace
