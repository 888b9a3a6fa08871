// How a client handler answers the deaths of its browsers' renderer: the
// times of the terminations it has seen, and from them whether to restore
// the page or to show the crash page (a page that keeps killing its
// renderer would loop otherwise). Five terminations within ten seconds are
// a burst, wherever in the handler's life they come; after 21 recorded
// terminations the page is never restored again, but the window always
// gets the crash page, whose retry brings the page back by hand.
//
// Threading: one thread (the UI thread).
#ifndef HANDLER_RENDER_CRASH_POLICY_H_
#define HANDLER_RENDER_CRASH_POLICY_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "include/cef_request_handler.h"

namespace client {

class RenderCrashPolicy {
 public:
  enum class Decision {
    // Too many terminations already: no more restoring, only the crash
    // page. Nothing is recorded.
    kGiveUp,
    // Tell the router, remember the page and show the loading page.
    kRestorePage,
    // A burst of terminations: show the crash page instead.
    kShowCrashPage,
  };

  // Terminations after this many recorded ones are ignored.
  static constexpr size_t kMaxRecorded = 21;
  // The termination that counts as a burst when it comes soon enough.
  static constexpr size_t kBurstCount = 5;
  // How long after the termination kBurstCount - 1 before it a termination
  // still makes a burst.
  static constexpr uint32_t kBurstWindowMs = 9999;

  RenderCrashPolicy() = default;
  RenderCrashPolicy(const RenderCrashPolicy&) = delete;
  RenderCrashPolicy& operator=(const RenderCrashPolicy&) = delete;

  // Records a termination at |now_ms| (the monotonic clock in milliseconds,
  // truncated to 32 bits; wrapping around is fine) unless the policy has
  // given up, and says how to answer it.
  Decision OnTermination(uint32_t now_ms);

  size_t recorded() const { return times_.size(); }

  // The name of a termination status in the log; empty for unknown ones.
  static const char* StatusName(cef_termination_status_t status);

 private:
  std::vector<uint32_t> times_;
};

}  // namespace client

#endif  // HANDLER_RENDER_CRASH_POLICY_H_
