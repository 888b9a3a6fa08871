/*
 * Builds one log line per LogMessage object and prints it to standard error. The constructor
 * writes the prefix to the stream, and the destructor ends the line and sends it, so the text
 * appears when the object dies.
 */
#include "include/base/cef_logging.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace cef_logging {
namespace {

const char* SeverityName(LogSeverity severity) {
  switch (severity) {
    case LOGGING_INFO:
      return "INFO";
    case LOGGING_WARNING:
      return "WARNING";
    case LOGGING_ERROR:
      return "ERROR";
    case LOGGING_FATAL:
      return "FATAL";
  }
  return "UNKNOWN";
}

// Returns a pointer into |path|, not a copy: "src/net/a.cc" gives "a.cc", and a path without a
// slash comes back whole.
const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

LogMessage::LogMessage(const char* file, int line, LogSeverity severity)
    : severity_(severity) {
  stream_ << '[' << getpid() << ':' << SeverityName(severity) << ':'
          << BaseName(file) << '(' << line << ")] ";
}

LogMessage::~LogMessage() {
  stream_ << '\n';
  const std::string text = stream_.str();
  // One write per message, so that lines of several threads do not mix.
  ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
  (void)ignored;
  // Aborting comes last, so that the fatal message is written first.
  if (severity_ == LOGGING_FATAL)
    std::abort();
}

}  // namespace cef_logging
