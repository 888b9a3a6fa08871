/*
 * Pulls a file through the engine's stream reader in 64 KiB pieces, appending each one until the
 * data ends or goes past the limit.
 */
#include "util/file_util.h"

#include <algorithm>
#include <vector>

#include "include/cef_stream.h"
#include "include/cef_task.h"

namespace client::file_util {
namespace {

constexpr size_t kChunkSize = 1 << 16;

}  // namespace

bool ReadFileToString(const CefString& path,
                      std::string* contents,
                      size_t max_size) {
  // Blocking file reads would stall page loading and input.
  if (CefCurrentlyOn(TID_UI) || CefCurrentlyOn(TID_IO))
    return false;
  // Cleared before the open, so a file that cannot be opened leaves an empty string, while a call
  // refused for its thread leaves the string untouched.
  if (contents)
    contents->clear();
  CefRefPtr<CefStreamReader> reader = CefStreamReader::CreateForFile(path);
  if (!reader)
    return false;

  std::vector<char> buffer(kChunkSize);
  size_t total = 0;
  for (;;) {
    const size_t read = reader->Read(buffer.data(), 1, buffer.size());
    if (read == 0)
      return true;
    // Cannot wrap: a read past the limit has already returned, so total stays within max_size.
    // With a limit of 10 and 12 bytes read, ten are appended and the result is false.
    const size_t room = max_size - total;
    if (contents)
      contents->append(buffer.data(), std::min(read, room));
    if (read > room)
      return false;
    total += read;
  }
}

}  // namespace client::file_util
