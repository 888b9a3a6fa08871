/*
 * Ends a check on whichever comes first, a shared cancel count that moved or a steady-clock
 * deadline; stops made by Within watch the same count, so one cancel ends them all.
 */
#include "helpers/device_probe/check_stop.h"

#include <algorithm>

namespace device_probe {

CheckStop::CheckStop(const std::atomic<uint64_t>* cancels,
                     uint64_t cancels_at_start,
                     int limit_ms)
    : CheckStop(cancels,
                cancels_at_start,
                Clock::now() + std::chrono::milliseconds(limit_ms)) {}

CheckStop::CheckStop(const std::atomic<uint64_t>* cancels,
                     uint64_t cancels_at_start,
                     Clock::time_point deadline)
    : cancels_(cancels),
      cancels_at_start_(cancels_at_start),
      deadline_(deadline) {}

bool CheckStop::Cancelled() const {
  return cancels_->load() != cancels_at_start_;
}

bool CheckStop::Expired() const {
  return Clock::now() >= deadline_;
}

CheckStop CheckStop::Within(int limit_ms) const {
  const Clock::time_point limit =
      Clock::now() + std::chrono::milliseconds(limit_ms);
  // The earlier time wins: with 1500 ms left, Within(2000) still ends after 1500.
  return CheckStop(cancels_, cancels_at_start_, std::min(deadline_, limit));
}

int CheckStop::SliceMs() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline_ - Clock::now());
  // The cast drops fractions, so 0.4 ms left gives 0; past the deadline the negative count becomes
  // 0.
  return static_cast<int>(std::clamp<int64_t>(left.count(), 0, kPollSliceMs));
}

}  // namespace device_probe
