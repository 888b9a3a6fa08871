// Holds the session's sleep inhibitor (DisableSleep(true), off the main
// thread as the client does), says "held" or "failed" on standard output,
// and waits to be killed by the test.
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "util/keep_awake.h"

int main() {
  bool held = false;
  std::thread([&held] { held = tavri_util::DisableSleep(true); }).join();
  puts(held ? "held" : "failed");
  fflush(stdout);
  while (held)
    pause();
  return 1;
}
