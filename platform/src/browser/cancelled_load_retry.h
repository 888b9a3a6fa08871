// Decides whether a main-frame load that the network stack cancelled by
// itself is loaded again.
//
// Before a load the engine opens a connection to the host ahead of time
// (its "preconnect"), and libsoup hands a connection that is still being
// opened to the page's own request for the same host. When the preconnect
// has just rejected the server's certificate, it has already cancelled
// that connect, so the page's request fails with G_IO_ERROR_CANCELLED a
// moment after the load started, without ever seeing the certificate: no
// certificate question, and the engine's own error page instead of the
// client's. The same request made again opens a connection of its own.
// Only an https load that had not committed and failed this way soon
// after its start is repeated (a preconnect gives up on a silent host only
// after ten seconds), at most kMaxRepeats times per address within
// kBudgetMs, so a host that keeps failing is reported as before.
//
// Threading: one thread (the UI thread).
#ifndef PLATFORM_SRC_BROWSER_CANCELLED_LOAD_RETRY_H_
#define PLATFORM_SRC_BROWSER_CANCELLED_LOAD_RETRY_H_

#include <glib.h>

#include <cstdint>
#include <string>

namespace platform {

class CancelledLoadRetry {
 public:
  // How soon after its start a failure counts as the handed-over connect.
  static constexpr int64_t kWindowMs = 5000;
  static constexpr int kMaxRepeats = 2;
  static constexpr int64_t kBudgetMs = 10000;

  CancelledLoadRetry() = default;
  CancelledLoadRetry(const CancelledLoadRetry&) = delete;
  CancelledLoadRetry& operator=(const CancelledLoadRetry&) = delete;

  // Whether the failed load of |uri| (the engine's address) is to be made
  // again, and counts the repeat if so. |committed| says whether the load
  // had committed; the times are milliseconds of a monotonic clock.
  bool ShouldLoadAgain(const std::string& uri,
                       const GError* error,
                       bool committed,
                       int64_t started_ms,
                       int64_t now_ms);

 private:
  std::string uri_;
  int repeats_ = 0;
  int64_t first_repeat_ms_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_CANCELLED_LOAD_RETRY_H_
