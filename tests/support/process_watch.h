// Watches a process that need not be a child of the test (a helper that a
// child started) until it ends, through a pidfd taken while it runs.
//
// Threading: the thread that made it.
#ifndef TESTS_SUPPORT_PROCESS_WATCH_H_
#define TESTS_SUPPORT_PROCESS_WATCH_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

class ProcessWatch {
 public:
  explicit ProcessWatch(pid_t pid);
  ~ProcessWatch();
  ProcessWatch(const ProcessWatch&) = delete;
  ProcessWatch& operator=(const ProcessWatch&) = delete;

  // Whether the process could be watched (it was running).
  bool valid() const { return fd_ >= 0; }
  // True once it has ended; false when |timeout_ms| passed first.
  bool WaitForEnd(int timeout_ms);

 private:
  int fd_ = -1;
};

// The running children of |pid| whose program (argv[0]) ends with |name|.
std::vector<pid_t> ChildrenNamed(pid_t pid, const std::string& name);

}  // namespace test_support

#endif  // TESTS_SUPPORT_PROCESS_WATCH_H_
