// The text of one log line, formatted into a caller's buffer:
//
//   Log:     "\n[level][yyyy-mm-dd][hh:mm:ss:mmm][thread
//   id][file:line][function]message" LogLong:
//   "\n[yyyy-mm-dd][hh:mm:ss:mmm]message"
//
// with the local time and the calling thread's system id. The secrets of
// every address and credential parameter in the message are masked
// (MaskUrlSecrets), so that no caller can write one in the clear. Text
// beyond |size| - 1 bytes is cut and the buffer stays zero-terminated.
//
// Threading: any thread. The local time's calendar fields are kept per
// thread for the current second, so that most lines read only the clock.
#ifndef DIAGNOSTICS_LOG_LINE_FORMAT_H_
#define DIAGNOSTICS_LOG_LINE_FORMAT_H_

#include <cstdarg>
#include <cstddef>
#include <string_view>

// Returns the length of the line; |file| is written from its last "/" on,
// |format| may be null (no message).
size_t FormatLogLine(char* buffer,
                     size_t size,
                     int level,
                     std::string_view file,
                     unsigned int line,
                     std::string_view function,
                     const char* format,
                     va_list args);

size_t FormatLongLogLine(char* buffer,
                         size_t size,
                         const char* format,
                         va_list args);

#endif  // DIAGNOSTICS_LOG_LINE_FORMAT_H_
