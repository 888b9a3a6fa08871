/*
 * Waits for a process through a pidfd, and finds children by program name in /proc.
 */
#include "tests/support/process_watch.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_home.h"

namespace test_support {

ProcessWatch::ProcessWatch(pid_t pid)
    : fd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}

ProcessWatch::~ProcessWatch() {
  if (fd_ >= 0)
    close(fd_);
}

bool ProcessWatch::WaitForEnd(int timeout_ms) {
  if (fd_ < 0)
    return false;
  // A pidfd turns readable when its process ends. Nothing is read from it, so later waits also
  // return at once.
  pollfd ready = {fd_, POLLIN, 0};
  return poll(&ready, 1, timeout_ms) > 0;
}

std::vector<pid_t> ChildrenNamed(pid_t pid, const std::string& name) {
  std::vector<pid_t> found;
  std::error_code ec;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  // The kernel lists children per thread, so every task of |pid| is visited.
  for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
    std::ifstream children(task.path() / "children");
    pid_t child = 0;
    while (children >> child) {
      const std::string cmdline =
          ReadFile("/proc/" + std::to_string(child) + "/cmdline");
      // Arguments in cmdline are separated by zero bytes; the first is the program.
      const std::string program = cmdline.substr(0, cmdline.find('\0'));
      // The size test keeps the subtraction from wrapping below zero.
      if (program.size() >= name.size() &&
          program.compare(program.size() - name.size(), name.size(), name) ==
              0) {
        found.push_back(child);
      }
    }
  }
  return found;
}

}  // namespace test_support
