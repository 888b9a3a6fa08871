// When a running check must end: its time limit has passed, or it was
// cancelled (the probe's cancel count moved on since the check started).
// Checks wait in slices of at most kPollSliceMs, so either is noticed that
// soon.
//
// Threading: made and read on the probe's thread; the cancel count may move
// on any thread.
#ifndef HELPERS_DEVICE_PROBE_CHECK_STOP_H_
#define HELPERS_DEVICE_PROBE_CHECK_STOP_H_

#include <atomic>
#include <chrono>
#include <cstdint>

namespace device_probe {

class CheckStop {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr int kPollSliceMs = 50;

  // Ends at |limit_ms| from now, or when |*cancels| differs from
  // |cancels_at_start|, its value when the check was taken up. |cancels|
  // must outlive the stop.
  CheckStop(const std::atomic<uint64_t>* cancels,
            uint64_t cancels_at_start,
            int limit_ms);

  bool Cancelled() const;
  bool Expired() const;
  bool Due() const { return Cancelled() || Expired(); }

  // The same stop with a limit of at most |limit_ms| from now.
  CheckStop Within(int limit_ms) const;

  // How long one wait may last: up to the deadline, at most kPollSliceMs,
  // never negative.
  int SliceMs() const;

 private:
  CheckStop(const std::atomic<uint64_t>* cancels,
            uint64_t cancels_at_start,
            Clock::time_point deadline);

  const std::atomic<uint64_t>* cancels_;
  uint64_t cancels_at_start_;
  Clock::time_point deadline_;
};

}  // namespace device_probe

#endif  // HELPERS_DEVICE_PROBE_CHECK_STOP_H_
