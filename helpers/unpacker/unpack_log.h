// The unpacking tool's log: one file in the folder the client names, each
// line with the local time. Lines are written at once, so that a killed
// tool leaves what it did.
//
// Threading: the tool's one thread.
#ifndef HELPERS_UNPACKER_UNPACK_LOG_H_
#define HELPERS_UNPACKER_UNPACK_LOG_H_

#include <cstdio>
#include <string>

namespace unpacker {

class UnpackLog {
 public:
  static constexpr char kFileName[] = "unpacker.log";

  // Appends to |folder|/unpacker.log; without a usable folder the lines go
  // to standard error.
  explicit UnpackLog(const std::string& folder);
  ~UnpackLog();
  UnpackLog(const UnpackLog&) = delete;
  UnpackLog& operator=(const UnpackLog&) = delete;

  void Line(const std::string& text);

 private:
  FILE* file_ = nullptr;
};

}  // namespace unpacker

#endif  // HELPERS_UNPACKER_UNPACK_LOG_H_
