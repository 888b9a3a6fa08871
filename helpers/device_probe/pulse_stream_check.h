// Judges the sound server's microphones or speakers, all at once: one
// stream per device. A microphone works when its stream delivers a sound
// (signal_level.h) within the window; a speaker works when the server opens
// a playback stream on it (a sink that cannot be opened fails the stream).
// Nothing is written to a speaker's stream, so a check makes no noise.
//
// Threading: the probe's thread.
#ifndef HELPERS_DEVICE_PROBE_PULSE_STREAM_CHECK_H_
#define HELPERS_DEVICE_PROBE_PULSE_STREAM_CHECK_H_

#include <pulse/pulseaudio.h>

#include <memory>
#include <vector>

#include "helpers/device_probe/check_stop.h"
#include "helpers/device_probe/checked_device.h"
#include "helpers/device_probe/pulse_device_list.h"
#include "helpers/device_probe/pulse_session.h"

namespace device_probe {

class PulseStreamCheck {
 public:
  enum class Direction { kRecord, kPlayback };

  PulseStreamCheck(PulseSession& session, Direction direction);
  PulseStreamCheck(const PulseStreamCheck&) = delete;
  PulseStreamCheck& operator=(const PulseStreamCheck&) = delete;
  ~PulseStreamCheck();

  // One result per device, in order, within |limit_ms| (and |stop|).
  std::vector<CheckedDevice> Run(const std::vector<PulseDevice>& devices,
                                 int limit_ms,
                                 const CheckStop& stop);

 private:
  struct Probe;

  void Open(const PulseDevice& device);
  bool AllDecided() const;
  int32_t StatusOf(const Probe& probe) const;

  static void OnState(pa_stream* stream, void* data);
  static void OnRead(pa_stream* stream, size_t bytes, void* data);

  PulseSession& session_;
  const Direction direction_;
  std::vector<std::unique_ptr<Probe>> probes_;
};

}  // namespace device_probe

#endif  // HELPERS_DEVICE_PROBE_PULSE_STREAM_CHECK_H_
