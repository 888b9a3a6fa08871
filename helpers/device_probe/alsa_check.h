// Microphones and speakers straight from the sound cards (ALSA), for a
// machine where no sound server runs. Devices are the cards' PCM devices
// of the direction asked; each is opened through ALSA's "plughw" plugin,
// which converts to one format the check reads. A microphone works when it
// delivers a sound within the window, a speaker when it opens with that
// format and gets ready to play (nothing is played). Devices are checked in
// turn, each within its own limit and all within |stop|.
//
// Threading: the probe's thread.
#ifndef HELPERS_DEVICE_PROBE_ALSA_CHECK_H_
#define HELPERS_DEVICE_PROBE_ALSA_CHECK_H_

#include <vector>

#include "helpers/device_probe/check_stop.h"
#include "helpers/device_probe/checked_device.h"

namespace device_probe {

enum class AlsaDirection { kCapture, kPlayback };

std::vector<CheckedDevice> CheckAlsaDevices(AlsaDirection direction,
                                            const CheckStop& stop);

}  // namespace device_probe

#endif  // HELPERS_DEVICE_PROBE_ALSA_CHECK_H_
