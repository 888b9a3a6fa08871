/*
 * Creates a FIFO and splits what arrives in it into lines. Bytes collect in buffered_, so a line
 * may arrive in several reads, or several lines in one.
 */
#include "tests/support/line_fifo.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace test_support {

LineFifo::LineFifo() : path_(dir_.path() + "/lines") {
  if (mkfifo(path_.c_str(), 0600) != 0)
    return;
  // The read end must be opened first: a non-blocking open for writing fails while the FIFO has no
  // reader.
  read_fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  write_fd_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
}

LineFifo::~LineFifo() {
  if (read_fd_ >= 0)
    close(read_fd_);
  if (write_fd_ >= 0)
    close(write_fd_);
}

std::optional<std::string> LineFifo::ReadLine(int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    // Buffered lines are served before the clock is checked. From "a\nb" the call returns "a" and
    // keeps "b" until its newline arrives.
    const size_t newline = buffered_.find('\n');
    if (newline != std::string::npos) {
      std::string line = buffered_.substr(0, newline);
      buffered_.erase(0, newline + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - Clock::now());
    pollfd ready = {read_fd_, POLLIN, 0};
    if (left.count() <= 0 ||
        poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
      return std::nullopt;
    }
    char chunk[4096];
    const ssize_t got = read(read_fd_, chunk, sizeof(chunk));
    if (got > 0)
      buffered_.append(chunk, static_cast<size_t>(got));
  }
}

}  // namespace test_support
