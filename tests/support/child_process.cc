/*
 * Forks and execs a program and follows it to its end. Start leaves the pid and the pipe's read
 * end behind; whatever asks about the child's end goes through Reap, which alone calls waitpid and
 * resets the pid, so the child is collected once and its status can be read afterwards. ReadLine
 * depends on the pipe and its buffer, not on the pid, so output left in the pipe can still be read
 * after the child has ended.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

// Not negative, since poll takes that as no time limit; a rest of 0.9 ms is cut to 0.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

ChildProcess::~ChildProcess() {
  Terminate();
  if (output_fd_ >= 0)
    close(output_fd_);
}

bool ChildProcess::Start(const std::vector<std::string>& argv,
                         const std::string& output_path) {
  if (pid_ > 0 || argv.empty())
    return false;
  // Built before the fork, because the child must not allocate; the pointers lead into |argv|.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  int out[2] = {-1, -1};
  if (output_path.empty()) {
    if (pipe2(out, O_CLOEXEC) != 0)
      return false;
  } else {
    out[1] = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                  0600);
    if (out[1] < 0)
      return false;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here on.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(out[1], STDOUT_FILENO);
    if (!output_path.empty())
      dup2(out[1], STDERR_FILENO);
    execv(args[0], args.data());
    _exit(127);
  }
  // With a write end left open here, ReadLine would not see the output end.
  close(out[1]);
  if (pid < 0) {
    if (out[0] >= 0)
      close(out[0]);
    return false;
  }
  pid_ = pid;
  output_fd_ = out[0];
  status_ = -1;
  return true;
}

std::optional<std::string> ChildProcess::ReadLine(int timeout_ms) {
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    // Buffer first: after a read of "a\nb\n" this call returns "a" and the next one "b" without
    // polling.
    const size_t newline = buffered_.find('\n');
    if (newline != std::string::npos) {
      std::string line = buffered_.substr(0, newline);
      buffered_.erase(0, newline + 1);
      return line;
    }
    if (output_fd_ < 0)
      return std::nullopt;
    pollfd ready = {output_fd_, POLLIN, 0};
    if (poll(&ready, 1, MillisecondsLeft(deadline)) <= 0)
      return std::nullopt;
    char chunk[4096];
    const ssize_t got = read(output_fd_, chunk, sizeof(chunk));
    if (got <= 0)
      return std::nullopt;
    buffered_.append(chunk, static_cast<size_t>(got));
  }
}

bool ChildProcess::Running() {
  return pid_ > 0 && !Reap(WNOHANG);
}

int ChildProcess::Terminate(int timeout_ms) {
  // A pid of -1 must not reach kill, which would then signal every process it may.
  if (pid_ <= 0)
    return status_;
  if (Reap(WNOHANG))
    return status_;
  kill(pid_, SIGTERM);
  if (!ReapWithin(timeout_ms)) {
    kill(pid_, SIGKILL);
    Reap(0);
  }
  return status_;
}

int ChildProcess::Wait(int timeout_ms) {
  if (pid_ <= 0)
    return status_;
  return ReapWithin(timeout_ms) ? status_ : -1;
}

bool ChildProcess::ReapWithin(int timeout_ms) {
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!Reap(WNOHANG)) {
    if (MillisecondsLeft(deadline) == 0)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool ChildProcess::Reap(int options) {
  int status = 0;
  const pid_t reaped = waitpid(pid_, &status, options);
  // 0 is a child still running under WNOHANG; after an error such as EINTR the pid stays, so that
  // a later call can try again.
  if (reaped == 0 || (reaped < 0 && errno != ECHILD))
    return false;
  // ECHILD: someone else has reaped it; it has ended all the same.
  status_ = reaped == pid_ ? status : -1;
  pid_ = -1;
  return true;
}

}  // namespace test_support
