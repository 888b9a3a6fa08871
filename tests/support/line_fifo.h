// A FIFO in a temporary folder that other processes write lines to, read by
// the test with a time limit: a test waits for what a started program
// reports instead of polling a file. It stays open for any number of
// writers, one after another.
//
// Threading: the thread that made it.
#ifndef TESTS_SUPPORT_LINE_FIFO_H_
#define TESTS_SUPPORT_LINE_FIFO_H_

#include <optional>
#include <string>

#include "tests/support/temp_home.h"

namespace test_support {

class LineFifo {
 public:
  LineFifo();
  ~LineFifo();
  LineFifo(const LineFifo&) = delete;
  LineFifo& operator=(const LineFifo&) = delete;

  bool valid() const { return read_fd_ >= 0; }
  const std::string& path() const { return path_; }
  // The next line, without its newline; nullopt after |timeout_ms|.
  std::optional<std::string> ReadLine(int timeout_ms);

 private:
  TempDir dir_;
  std::string path_;
  int read_fd_ = -1;
  // Held so that the FIFO never reads as ended between two writers.
  int write_fd_ = -1;
  std::string buffered_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_LINE_FIFO_H_
