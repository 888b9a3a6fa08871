// CefStreamWriter over a file opened with stdio; writes are buffered until
// Flush() or the last reference goes.
//
// Threading: one thread at a time.
#ifndef PLATFORM_SRC_FILES_FILE_STREAM_WRITER_H_
#define PLATFORM_SRC_FILES_FILE_STREAM_WRITER_H_

#include "src/files/stdio_file_closer.h"
#include "include/cef_stream.h"

class FileStreamWriter : public CefStreamWriter {
 public:
  explicit FileStreamWriter(ScopedStdioFile file);
  FileStreamWriter(const FileStreamWriter&) = delete;
  FileStreamWriter& operator=(const FileStreamWriter&) = delete;

  size_t Write(const void* ptr, size_t size, size_t n) override;
  int Seek(int64_t offset, int whence) override;
  int64_t Tell() override;
  int Flush() override;
  bool MayBlock() override { return true; }

 private:
  ~FileStreamWriter() override = default;

  ScopedStdioFile file_;

  IMPLEMENT_REFCOUNTING(FileStreamWriter);
};

#endif  // PLATFORM_SRC_FILES_FILE_STREAM_WRITER_H_
