// A program started by a test or a benchmark as a child process, with its
// standard output on a pipe the caller reads line by line or in a file. It
// is ended with this object (or with the calling thread, should that die).
//
// Threading: the thread that started it.
#ifndef TESTS_SUPPORT_CHILD_PROCESS_H_
#define TESTS_SUPPORT_CHILD_PROCESS_H_

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace test_support {

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Starts |argv| (argv[0] is the program's path) with the caller's
  // environment. Standard output goes to a pipe (see ReadLine) when
  // |output_path| is empty, else standard output and error go to that file.
  bool Start(const std::vector<std::string>& argv,
             const std::string& output_path = {});

  // The next line of standard output, without its newline; nullopt when the
  // output ended or |timeout_ms| passed first.
  std::optional<std::string> ReadLine(int timeout_ms);

  // Whether the process has not ended yet.
  bool Running();
  // Sends SIGTERM, waits up to |timeout_ms|, then kills. The wait status
  // (see waitpid), or -1 when it never started or was reaped elsewhere.
  int Terminate(int timeout_ms = 10000);
  // Waits up to |timeout_ms| for the process to end by itself. Its wait
  // status, or -1 when it is still running (or never started).
  int Wait(int timeout_ms);

  pid_t pid() const { return pid_; }

 private:
  bool Reap(int options);
  // Reaps the process if it ends within |timeout_ms|.
  bool ReapWithin(int timeout_ms);

  pid_t pid_ = -1;
  int output_fd_ = -1;
  std::string buffered_;
  int status_ = -1;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_CHILD_PROCESS_H_
