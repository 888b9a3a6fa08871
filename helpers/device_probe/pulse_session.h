// A connection to the PulseAudio server of the session, with a main loop
// that only runs while a check waits in RunUntil. The server is never
// started for a check: no server means no connection.
//
// Threading: the probe's thread; the session's callbacks run inside
// RunUntil.
#ifndef HELPERS_DEVICE_PROBE_PULSE_SESSION_H_
#define HELPERS_DEVICE_PROBE_PULSE_SESSION_H_

#include <pulse/pulseaudio.h>

#include <functional>
#include <memory>

#include "helpers/device_probe/check_stop.h"

namespace device_probe {

class PulseSession {
 public:
  // Connected within kConnectLimitMs (and |stop|); null when no server
  // answered.
  static std::unique_ptr<PulseSession> Connect(const CheckStop& stop);

  PulseSession(const PulseSession&) = delete;
  PulseSession& operator=(const PulseSession&) = delete;
  ~PulseSession();

  pa_context* context() const { return context_; }

  // Runs the loop until |done| holds; false when |stop| came first or the
  // connection broke.
  bool RunUntil(const std::function<bool()>& done, const CheckStop& stop);

  // Waits for |operation| to finish (cancelling it when it did not) and
  // drops it; false when it did not finish. Null counts as not finished.
  bool Finish(pa_operation* operation, const CheckStop& stop);

 private:
  PulseSession();

  pa_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
};

}  // namespace device_probe

#endif  // HELPERS_DEVICE_PROBE_PULSE_SESSION_H_
