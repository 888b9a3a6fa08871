/*
 * Filters the failure first, then charges a repeat to the one address it remembers.
 */
#include "src/browser/cancelled_load_retry.h"

#include <gio/gio.h>

namespace platform {

namespace {

bool IsHttps(const std::string& uri) {
  return g_str_has_prefix(uri.c_str(), "https://");
}

}  // namespace

bool CancelledLoadRetry::ShouldLoadAgain(const std::string& uri,
                                         const GError* error,
                                         bool committed,
                                         int64_t started_ms,
                                         int64_t now_ms) {
  if (committed || !IsHttps(uri) ||
      !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
      now_ms - started_ms >= kWindowMs) {
    return false;
  }
  // A different address replaces the remembered one and starts a fresh count.
  if (uri != uri_ || now_ms - first_repeat_ms_ >= kBudgetMs) {
    uri_ = uri;
    repeats_ = 0;
    first_repeat_ms_ = now_ms;
  }
  // Failures of one address at 0, 1000 and 2000 ms give true, true, false; one at 10000 ms starts
  // over.
  if (repeats_ >= kMaxRepeats)
    return false;
  ++repeats_;
  return true;
}

}  // namespace platform
