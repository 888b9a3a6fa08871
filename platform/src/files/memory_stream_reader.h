// CefStreamReader over a private copy of a buffer.
//
// The position stays within [0, size]: a Seek() that would leave that range
// fails and keeps the position. Eof() is non-zero once the position reaches
// the end of the data.
//
// Threading: one thread at a time.
#ifndef PLATFORM_SRC_FILES_MEMORY_STREAM_READER_H_
#define PLATFORM_SRC_FILES_MEMORY_STREAM_READER_H_

#include <vector>

#include "include/cef_stream.h"

class MemoryStreamReader : public CefStreamReader {
 public:
  MemoryStreamReader(const void* data, size_t size);
  MemoryStreamReader(const MemoryStreamReader&) = delete;
  MemoryStreamReader& operator=(const MemoryStreamReader&) = delete;

  size_t Read(void* ptr, size_t size, size_t n) override;
  int Seek(int64_t offset, int whence) override;
  int64_t Tell() override;
  int Eof() override;
  bool MayBlock() override { return false; }

 private:
  ~MemoryStreamReader() override = default;

  std::vector<unsigned char> data_;
  size_t offset_ = 0;

  IMPLEMENT_REFCOUNTING(MemoryStreamReader);
};

#endif  // PLATFORM_SRC_FILES_MEMORY_STREAM_READER_H_
