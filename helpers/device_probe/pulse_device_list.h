// The sound server's microphones (its sources, less the monitors of its
// sinks, which only echo what is played) and its speakers (its sinks).
//
// Threading: the probe's thread.
#ifndef HELPERS_DEVICE_PROBE_PULSE_DEVICE_LIST_H_
#define HELPERS_DEVICE_PROBE_PULSE_DEVICE_LIST_H_

#include <pulse/pulseaudio.h>

#include <optional>
#include <string>
#include <vector>

#include "helpers/device_probe/check_stop.h"
#include "helpers/device_probe/pulse_session.h"

namespace device_probe {

struct PulseDevice {
  std::string name;         // the server's name, to connect a stream to
  std::string description;  // what users see
  pa_sample_spec sample_spec = {};
};

// Within kListLimitMs (and |stop|); nothing when the list did not come.
std::optional<std::vector<PulseDevice>> ListMicrophones(PulseSession& session,
                                                        const CheckStop& stop);
std::optional<std::vector<PulseDevice>> ListSpeakers(PulseSession& session,
                                                     const CheckStop& stop);

}  // namespace device_probe

#endif  // HELPERS_DEVICE_PROBE_PULSE_DEVICE_LIST_H_
