/*
 * Compares the kernel's thread and process ids, which match only on the main thread.
 */
#include "src/task/platform_thread.h"

#include <unistd.h>

// static
pid_t PlatformThread::CurrentId() {
  return gettid();
}

// static
bool PlatformThread::IsMain() {
  return gettid() == getpid();
}
