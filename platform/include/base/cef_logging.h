// The browser layer's own log, on standard error: LOG(INFO) << ...,
// LOG(WARNING), LOG(ERROR), LOG(FATAL), and the checks CHECK(condition) and
// DCHECK(condition). A fatal message (a failed check included) ends the
// process after it is written.
//
// Threading: any thread; each message is written with one call.
#ifndef PLATFORM_INCLUDE_BASE_CEF_LOGGING_H_
#define PLATFORM_INCLUDE_BASE_CEF_LOGGING_H_

#include <sstream>

namespace cef_logging {

enum LogSeverity {
  LOGGING_INFO = 0,
  LOGGING_WARNING = 1,
  LOGGING_ERROR = 2,
  LOGGING_FATAL = 3,
};

// One message; written (and, when fatal, the process aborted) on
// destruction.
class LogMessage {
 public:
  LogMessage(const char* file, int line, LogSeverity severity);
  LogMessage(const LogMessage&) = delete;
  LogMessage& operator=(const LogMessage&) = delete;
  ~LogMessage();

  std::ostream& stream() { return stream_; }

 private:
  const LogSeverity severity_;
  std::ostringstream stream_;
};

// Makes the stream expression of a disabled message a void statement.
struct LogMessageVoidify {
  void operator&(std::ostream&) {}
};

}  // namespace cef_logging

#define LOG(severity)                                          \
  ::cef_logging::LogMessage(__FILE__, __LINE__,                \
                            ::cef_logging::LOGGING_##severity) \
      .stream()

#define CHECK(condition)                             \
  (condition) ? (void)0                              \
              : ::cef_logging::LogMessageVoidify() & \
                    LOG(FATAL) << "Check failed: " #condition ". "

#ifdef NDEBUG
#define DCHECK(condition) \
  true ? (void)0 : ::cef_logging::LogMessageVoidify() & LOG(FATAL)
#else
#define DCHECK(condition) CHECK(condition)
#endif

#endif  // PLATFORM_INCLUDE_BASE_CEF_LOGGING_H_
