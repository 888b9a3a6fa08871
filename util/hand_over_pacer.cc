/*
 * Decides from two timestamps and a counter, all under one mutex, whether a hand-over may go ahead
 * and whether the attempt deserves a report.
 */
#include "util/hand_over_pacer.h"

#include <utility>

namespace tavri_util {

HandOverPacer::HandOverPacer(std::chrono::milliseconds interval, Clock clock)
    : interval_(interval), clock_(std::move(clock)) {}

HandOverPacer::Decision HandOverPacer::Acquire() {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::chrono::steady_clock::time_point now = clock_();
  Decision decision;
  if (!any_allowed_ || now - last_allowed_ >= interval_) {
    any_allowed_ = true;
    last_allowed_ = now;
    decision.allowed = true;
    decision.report = true;
    // With an interval of 1000 ms, calls at 0, 100, 200 and 300 ms give one allowed, one reported
    // refusal and two silent ones; the call at 1000 ms is allowed and reports 2 refused.
    decision.refused = unreported_refusals_;
    unreported_refusals_ = 0;
    return decision;
  }
  // Refusals leave last_allowed_ alone, so asking constantly does not push back the next allowed
  // hand-over.
  if (any_reported_refusal_ && now - last_reported_refusal_ < interval_) {
    ++unreported_refusals_;
    return decision;
  }
  any_reported_refusal_ = true;
  last_reported_refusal_ = now;
  decision.report = true;
  decision.refused = unreported_refusals_;
  unreported_refusals_ = 0;
  return decision;
}

void HandOverPacer::Reset(Clock clock) {
  std::lock_guard<std::mutex> lock(mutex_);
  clock_ = std::move(clock);
  any_allowed_ = false;
  any_reported_refusal_ = false;
  unreported_refusals_ = 0;
}

}  // namespace tavri_util
