// Paces hand-overs to programs outside the client: at most one per
// interval, whoever asks. Pages choose what is handed over, and a user
// gesture does not bound them: every window.open that one click's handler
// runs counts as a gesture.
//
// Threading: any thread; calls are serialised inside.
#ifndef UTIL_HAND_OVER_PACER_H_
#define UTIL_HAND_OVER_PACER_H_

#include <chrono>
#include <functional>
#include <mutex>

namespace tavri_util {

class HandOverPacer {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // What Acquire decided; |refused| counts the refusals before this call
  // that were not reported yet, and |report| says whether this one is to be
  // reported (every hand-over, and at most one refusal per interval, so that
  // a page that asks without end cannot flood the log).
  struct Decision {
    bool allowed = false;
    bool report = false;
    int refused = 0;
  };

  HandOverPacer(std::chrono::milliseconds interval, Clock clock);
  HandOverPacer(const HandOverPacer&) = delete;
  HandOverPacer& operator=(const HandOverPacer&) = delete;

  // Allowed when no hand-over was allowed within the interval before now.
  Decision Acquire();
  // Starts afresh with |clock| (for tests).
  void Reset(Clock clock);

 private:
  const std::chrono::milliseconds interval_;
  std::mutex mutex_;
  Clock clock_;
  bool any_allowed_ = false;
  std::chrono::steady_clock::time_point last_allowed_;
  bool any_reported_refusal_ = false;
  std::chrono::steady_clock::time_point last_reported_refusal_;
  int unreported_refusals_ = 0;
};

}  // namespace tavri_util

#endif  // UTIL_HAND_OVER_PACER_H_
