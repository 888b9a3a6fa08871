// Which failed main-frame loads are made again: an https load that the
// network stack cancelled before it committed, soon after its start (the
// connection the engine opened ahead was handed to it after it had
// rejected the certificate), a limited number of times per address.
#include "src/browser/cancelled_load_retry.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <string>
#include <utility>
#include <vector>

#include "src/glib/g_unique_ptr.h"

namespace platform {
namespace {

constexpr char kPage[] = "https://127.0.0.1:8443/lesson";

// The message is the same for every error made here, so the domain and the code are what tell the
// cases apart. The returned pointer owns the GError and frees it.
GUniquePtr<GError> Error(GQuark domain, int code) {
  return GUniquePtr<GError>(g_error_new_literal(domain, code, "failed"));
}

struct Failure {
  std::string uri;
  GQuark domain;
  int code;
  bool committed;
  int64_t started_ms;
  int64_t now_ms;
};

// Builds the failure that qualifies for a repeat: cancelled in the G_IO_ERROR domain and not
// committed. The time span and the address are left to the caller, so a row can vary one condition
// at a time.
Failure Cancelled(int64_t started_ms, int64_t now_ms, std::string uri = kPage) {
  return {std::move(uri), G_IO_ERROR, G_IO_ERROR_CANCELLED,
          false,          started_ms, now_ms};
}

// The window is 5000 ms with its end excluded: 5999 - 1000 = 4999 is still inside, 6000 - 1000 =
// 5000 is not. The domain counts as well as the code, since WebKit's own cancelled error is
// refused while GIO's is accepted.
TEST(CancelledLoadRetryTest, OnlyAnEarlyCancelledHttpsLoadIsMadeAgain) {
  struct Case {
    const char* name;
    Failure failure;
    bool again;
  };
  const Case cases[] = {
      {"cancelled right after its start", Cancelled(1000, 1002), true},
      {"cancelled just inside the window", Cancelled(1000, 5999), true},
      {"cancelled when the window is over", Cancelled(1000, 6000), false},
      {"plain http", Cancelled(1000, 1002, "http://127.0.0.1:8080/"), false},
      {"after the commit",
       {kPage, G_IO_ERROR, G_IO_ERROR_CANCELLED, true, 1000, 1002},
       false},
      {"a certificate the engine refused",
       {kPage, G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, false, 1000, 1002},
       false},
      {"a refused connection",
       {kPage, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, false, 1000, 1002},
       false},
      {"a load the engine itself cancelled",
       {kPage, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, false,
        1000, 1002},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, because repeats are counted per address and nearly all rows use
    // the same one; a shared object would run out of repeats.
    CancelledLoadRetry retry;
    GUniquePtr<GError> error = Error(c.failure.domain, c.failure.code);
    EXPECT_EQ(
        retry.ShouldLoadAgain(c.failure.uri, error.get(), c.failure.committed,
                              c.failure.started_ms, c.failure.now_ms),
        c.again);
  }
}

// Each address has two repeats, counted in a period that begins with its first one. For a first
// repeat at 1000, a failure at 10999 is 9999 ms later and still refused, while one at 11000 is
// 10000 ms later and starts a new budget.
TEST(CancelledLoadRetryTest, RepeatsAreLimitedPerAddressAndTime) {
  struct Case {
    const char* name;
    // The failures in order, each of a load that started 2 ms before.
    std::vector<std::pair<std::string, int64_t>> failures;
    std::vector<bool> again;
  };
  const std::string other = "https://127.0.0.1:9443/other";
  const Case cases[] = {
      {"two repeats, then the failure is reported",
       {{kPage, 1000}, {kPage, 1100}, {kPage, 1200}},
       {true, true, false}},
      {"another address has repeats of its own",
       {{kPage, 1000}, {kPage, 1100}, {other, 1200}, {other, 1300}},
       {true, true, true, true}},
      {"the budget is renewed 10 s after the first repeat",
       {{kPage, 1000}, {kPage, 1100}, {kPage, 10999}, {kPage, 11000}},
       {true, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.failures.size(), c.again.size());
    // Shared by all failures of the case, since the counts under test live in it.
    CancelledLoadRetry retry;
    GUniquePtr<GError> error = Error(G_IO_ERROR, G_IO_ERROR_CANCELLED);
    for (size_t i = 0; i < c.failures.size(); ++i) {
      const auto& [uri, now_ms] = c.failures[i];
      // A load that is 2 ms old and not committed always meets the other conditions, so the answer
      // depends on the count for its address alone.
      EXPECT_EQ(
          retry.ShouldLoadAgain(uri, error.get(), false, now_ms - 2, now_ms),
          c.again[i])
          << "failure " << i + 1;
    }
  }
}

}  // namespace
}  // namespace platform
