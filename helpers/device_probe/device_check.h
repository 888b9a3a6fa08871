// One check of one kind of device: microphones and speakers on the sound
// server when one runs (on the sound cards otherwise), cameras in the
// device folder. Ends within kCheckLimitMs, or soon after |cancels| moves
// on from |cancels_at_start|.
//
// Threading: the probe's thread.
#ifndef HELPERS_DEVICE_PROBE_DEVICE_CHECK_H_
#define HELPERS_DEVICE_PROBE_DEVICE_CHECK_H_

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "helpers/device_probe/checked_device.h"
#include "helpers/device_probe/device_probe_interface.h"

namespace device_probe {

std::vector<CheckedDevice> RunDeviceCheck(CheckType type,
                                          const std::atomic<uint64_t>& cancels,
                                          uint64_t cancels_at_start,
                                          const std::string& device_folder);

}  // namespace device_probe

#endif  // HELPERS_DEVICE_PROBE_DEVICE_CHECK_H_
