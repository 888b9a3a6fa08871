// CefStreamReader over a file opened with stdio.
//
// Seeking past the end succeeds, as with fseeko(); the next Read() then
// returns 0. Eof() reports that a read reached the end of the file, so it
// becomes non-zero only after a Read() that came up short.
//
// Threading: one thread at a time.
#ifndef PLATFORM_SRC_FILES_FILE_STREAM_READER_H_
#define PLATFORM_SRC_FILES_FILE_STREAM_READER_H_

#include "src/files/stdio_file_closer.h"
#include "include/cef_stream.h"

class FileStreamReader : public CefStreamReader {
 public:
  explicit FileStreamReader(ScopedStdioFile file);
  FileStreamReader(const FileStreamReader&) = delete;
  FileStreamReader& operator=(const FileStreamReader&) = delete;

  size_t Read(void* ptr, size_t size, size_t n) override;
  int Seek(int64_t offset, int whence) override;
  int64_t Tell() override;
  int Eof() override;
  bool MayBlock() override { return true; }

 private:
  ~FileStreamReader() override = default;

  ScopedStdioFile file_;

  IMPLEMENT_REFCOUNTING(FileStreamReader);
};

#endif  // PLATFORM_SRC_FILES_FILE_STREAM_READER_H_
