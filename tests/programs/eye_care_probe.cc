// Turns the eye-care tint on, says "tinted" (or "failed") on standard
// output, waits for SIGUSR1 from the test and then ends the way its
// argument says, without turning the tint off: "segv" and "abort" die of
// that signal, "exit" returns, "wait" goes on waiting for the test to kill
// it, "retint" turns the tint on once more (saying "tinted" again), waits
// for a second SIGUSR1 and returns.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "util/eye_care.h"

int main(int argc, char** argv) {
  const std::string ending = argc > 1 ? argv[1] : "exit";
  sigset_t go;
  sigemptyset(&go);
  sigaddset(&go, SIGUSR1);
  sigprocmask(SIG_BLOCK, &go, nullptr);
  if (!tavri_util::OpenEyeCare()) {
    puts("failed");
    return 1;
  }
  puts("tinted");
  fflush(stdout);
  int received = 0;
  sigwait(&go, &received);
  if (ending == "retint") {
    if (!tavri_util::OpenEyeCare()) {
      puts("failed");
      return 1;
    }
    puts("tinted");
    fflush(stdout);
    sigwait(&go, &received);
  }
  if (ending == "segv")
    raise(SIGSEGV);
  if (ending == "abort")
    abort();
  while (ending == "wait")
    pause();
  return 0;
}
