/*
 * Turns a check type into a list of judged devices. RunDeviceCheck starts the clock once and hands
 * the same stop down, so connecting, listing and testing share one time budget. Sound goes to the
 * PulseAudio server first and to ALSA when no session comes up; cameras need only the device
 * folder.
 */
#include "helpers/device_probe/device_check.h"

#include <memory>
#include <optional>

#include "helpers/device_probe/alsa_check.h"
#include "helpers/device_probe/camera_check.h"
#include "helpers/device_probe/check_stop.h"
#include "helpers/device_probe/pulse_device_list.h"
#include "helpers/device_probe/pulse_session.h"
#include "helpers/device_probe/pulse_stream_check.h"

namespace device_probe {
namespace {

std::vector<CheckedDevice> CheckSound(bool microphones, const CheckStop& stop) {
  std::unique_ptr<PulseSession> session = PulseSession::Connect(stop);
  if (!session) {
    // The stop keeps running: a connection attempt that used its full 2000 ms leaves ALSA about
    // 6000 of the 8000.
    return CheckAlsaDevices(
        microphones ? AlsaDirection::kCapture : AlsaDirection::kPlayback, stop);
  }
  // A server that answers but lists nothing has no device to offer.
  std::optional<std::vector<PulseDevice>> devices =
      microphones ? ListMicrophones(*session, stop)
                  : ListSpeakers(*session, stop);
  // Once a server has answered, ALSA is not tried, even when the listing fails.
  if (!devices)
    return {};
  PulseStreamCheck check(*session,
                         microphones ? PulseStreamCheck::Direction::kRecord
                                     : PulseStreamCheck::Direction::kPlayback);
  return check.Run(*devices,
                   microphones ? kMicrophoneWindowMs : kSpeakerLimitMs, stop);
}

}  // namespace

std::vector<CheckedDevice> RunDeviceCheck(CheckType type,
                                          const std::atomic<uint64_t>& cancels,
                                          uint64_t cancels_at_start,
                                          const std::string& device_folder) {
  const CheckStop stop(&cancels, cancels_at_start, kCheckLimitMs);
  switch (type) {
    case kCheckMicrophone:
      return CheckSound(true, stop);
    case kCheckSpeaker:
      return CheckSound(false, stop);
    case kCheckCamera:
      return CheckCameras(device_folder, stop);
  }
  // Reached only with a value outside the three enumerators.
  return {};
}

}  // namespace device_probe
