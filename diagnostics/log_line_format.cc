#include "diagnostics/log_line_format.h"

#include <stdio.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "include/cef_time.h"
#include "util/secret_mask.h"
#include "util/tavri_util.h"

namespace {

// The local time with milliseconds. The calendar fields change with the
// second only (a change of the UTC offset happens on a second too), so each
// thread converts once per second, outside the C library's time zone lock.
cef_time_t LocalNow() {
  thread_local time_t cached_second = -1;
  thread_local cef_time_t cached = {};
  struct timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec != cached_second) {
    struct tm fields = {};
    localtime_r(&now.tv_sec, &fields);
    cached.year = fields.tm_year + 1900;
    cached.month = fields.tm_mon + 1;
    cached.day_of_week = fields.tm_wday;
    cached.day_of_month = fields.tm_mday;
    cached.hour = fields.tm_hour;
    cached.minute = fields.tm_min;
    cached.second = fields.tm_sec;
    cached_second = now.tv_sec;
  }
  cef_time_t result = cached;
  result.millisecond = static_cast<int>(now.tv_nsec / 1000000);
  return result;
}

std::string_view BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

int AsInt(size_t n) {
  return static_cast<int>(n);
}

// Appends the message of |format| after the |used| bytes of prefix, with
// its secrets masked; returns the line's length. The text stops at the
// first zero byte, as a C string.
size_t AppendMessage(char* buffer,
                     size_t size,
                     int used,
                     const char* format,
                     va_list args) {
  size_t at = used < 0 ? 0 : static_cast<size_t>(used);
  if (at > size - 1)
    at = size - 1;
  buffer[at] = '\0';
  buffer[size - 1] = '\0';
  if (!format || at >= size - 1)
    return at;
  va_list again;
  va_copy(again, args);
  char* message = buffer + at;
  const size_t room = size - at;
  const int length = vsnprintf(message, room, format, args);
  // Without "=", "@" or "%" the message holds no secret (see
  // MaskUrlSecrets), and an uncut one is done: most lines need no copy.
  if (length < 0 ||
      (static_cast<size_t>(length) < room && !strpbrk(message, "=@%"))) {
    va_end(again);
    return at + strnlen(message, room - 1);
  }
  // The whole message is masked before it is cut to the line, so that a
  // cut can never leave the start of a secret readable.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.resize(strnlen(text.c_str(), text.size()));
  const std::string masked = tavri_util::MaskUrlSecrets(text);
  const size_t n = std::min(masked.size(), room - 1);
  memcpy(message, masked.data(), n);
  message[n] = '\0';
  return at + n;
}

}  // namespace

size_t FormatLogLine(char* buffer,
                     size_t size,
                     int level,
                     std::string_view file,
                     unsigned int line,
                     std::string_view function,
                     const char* format,
                     va_list args) {
  const cef_time_t now = LocalNow();
  const std::string_view base_name = BaseName(file);
  const int used = snprintf(
      buffer, size,
      "\n[%d][%4d-%02d-%02d][%02u:%02u:%02u:%03u][%llu][%.*s:%u][%.*s]", level,
      now.year, now.month, now.day_of_month, static_cast<unsigned>(now.hour),
      static_cast<unsigned>(now.minute), static_cast<unsigned>(now.second),
      static_cast<unsigned>(now.millisecond),
      static_cast<unsigned long long>(tavri_util::GetCurrentTid()),
      AsInt(base_name.size()), base_name.data(), line, AsInt(function.size()),
      function.data());
  return AppendMessage(buffer, size, used, format, args);
}

size_t FormatLongLogLine(char* buffer,
                         size_t size,
                         const char* format,
                         va_list args) {
  const cef_time_t now = LocalNow();
  const int used = snprintf(
      buffer, size, "\n[%4d-%02d-%02d][%02u:%02u:%02u:%03u]", now.year,
      now.month, now.day_of_month, static_cast<unsigned>(now.hour),
      static_cast<unsigned>(now.minute), static_cast<unsigned>(now.second),
      static_cast<unsigned>(now.millisecond));
  return AppendMessage(buffer, size, used, format, args);
}
