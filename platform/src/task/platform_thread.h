// Identity of the calling thread as the system sees it.
//
// Threading: callable from any thread.
#ifndef PLATFORM_SRC_TASK_PLATFORM_THREAD_H_
#define PLATFORM_SRC_TASK_PLATFORM_THREAD_H_

#include <sys/types.h>

class PlatformThread {
 public:
  PlatformThread() = delete;

  // gettid() of the calling thread.
  static pid_t CurrentId();
  // The main thread is the one whose id equals the process id; it is TID_UI.
  static bool IsMain();
};

#endif  // PLATFORM_SRC_TASK_PLATFORM_THREAD_H_
