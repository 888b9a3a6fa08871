/*
 * Creates a CEF stream writer for a path and forwards its calls to the stdio file it owns, turning
 * stdio's results into an item count, a position or a 0/1 status.
 */
#include "src/files/file_stream_writer.h"

#include <cstdint>
#include <string>
#include <utility>

CefRefPtr<CefStreamWriter> CefStreamWriter::CreateForFile(
    const CefString& file_name) {
  const std::string path = file_name.ToString();
  if (path.empty())
    return nullptr;
  ScopedStdioFile file(fopen(path.c_str(), "wbe"));
  if (!file)
    return nullptr;
  return new FileStreamWriter(std::move(file));
}

FileStreamWriter::FileStreamWriter(ScopedStdioFile file)
    : file_(std::move(file)) {}

size_t FileStreamWriter::Write(const void* ptr, size_t size, size_t n) {
  // A zero size has to leave here, since it divides SIZE_MAX below.
  if (!ptr || size == 0 || n == 0)
    return 0;
  // stdio multiplies size by n unchecked.
  if (n > SIZE_MAX / size)
    n = SIZE_MAX / size;
  // Counts whole items, so a clamped or short write returns less than the caller's n.
  return fwrite(ptr, size, n, file_.get());
}

int FileStreamWriter::Seek(int64_t offset, int whence) {
  return fseeko(file_.get(), static_cast<off_t>(offset), whence) == 0 ? 0 : 1;
}

int64_t FileStreamWriter::Tell() {
  return ftello(file_.get());
}

int FileStreamWriter::Flush() {
  return fflush(file_.get()) == 0 ? 0 : 1;
}
