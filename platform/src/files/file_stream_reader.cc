#include "src/files/file_stream_reader.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <utility>

CefRefPtr<CefStreamReader> CefStreamReader::CreateForFile(
    const CefString& file_name) {
  const std::string path = file_name.ToString();
  if (path.empty())
    return nullptr;
  // "e" sets O_CLOEXEC so that launched processes do not inherit the file.
  ScopedStdioFile file(fopen(path.c_str(), "rbe"));
  if (!file)
    return nullptr;
  // Opening a folder succeeds on Linux, but it cannot be read.
  struct stat st;
  if (fstat(fileno(file.get()), &st) != 0 || S_ISDIR(st.st_mode))
    return nullptr;
  return new FileStreamReader(std::move(file));
}

FileStreamReader::FileStreamReader(ScopedStdioFile file)
    : file_(std::move(file)) {}

size_t FileStreamReader::Read(void* ptr, size_t size, size_t n) {
  if (!ptr || size == 0 || n == 0)
    return 0;
  // stdio multiplies size by n unchecked.
  if (n > SIZE_MAX / size)
    n = SIZE_MAX / size;
  return fread(ptr, size, n, file_.get());
}

int FileStreamReader::Seek(int64_t offset, int whence) {
  return fseeko(file_.get(), static_cast<off_t>(offset), whence) == 0 ? 0 : 1;
}

int64_t FileStreamReader::Tell() {
  return ftello(file_.get());
}

int FileStreamReader::Eof() {
  return feof(file_.get()) ? 1 : 0;
}
