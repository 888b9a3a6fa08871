#include "handler/render_crash_policy.h"

#include "include/base/thread_checks.h"

namespace client {

RenderCrashPolicy::Decision RenderCrashPolicy::OnTermination(uint32_t now_ms) {
  REQUIRE_UI_THREAD();
  if (times_.size() >= kMaxRecorded)
    return Decision::kGiveUp;
  times_.push_back(now_ms);
  if (times_.size() < kBurstCount)
    return Decision::kRestorePage;
  // The window slides: timed from the first termination ever, a page that
  // crashed once at start could never make a burst later. Unsigned
  // arithmetic keeps the distance right across a wrap of the clock.
  const uint32_t burst_start = times_[times_.size() - kBurstCount];
  const uint32_t since_start = now_ms - burst_start;
  return since_start > kBurstWindowMs ? Decision::kRestorePage
                                      : Decision::kShowCrashPage;
}

// static
const char* RenderCrashPolicy::StatusName(cef_termination_status_t status) {
  switch (status) {
    case TS_ABNORMAL_TERMINATION:
      return "ABNORMAL_TERMINATION";
    case TS_PROCESS_WAS_KILLED:
      return "PROCESS_WAS_KILLED";
    case TS_PROCESS_CRASHED:
      return "PROCESS_CRASHED";
    case TS_PROCESS_OOM:
      return "PROCESS_OOM";
    case TS_LAUNCH_FAILED:
      return "LAUNCH_FAILED";
    case TS_INTEGRITY_FAILURE:
      return "INTEGRITY_FAILURE";
  }
  return "";
}

}  // namespace client
