// A device as a check judged it, and the records a result hands out.
//
// Threading: any thread.
#ifndef HELPERS_DEVICE_PROBE_CHECKED_DEVICE_H_
#define HELPERS_DEVICE_PROBE_CHECKED_DEVICE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "helpers/device_probe/device_probe_interface.h"

namespace device_probe {

struct CheckedDevice {
  std::string name;
  int32_t status = kDeviceOpenFailed;
};

// One record per device, in order. A name longer than a record holds is
// cut before the character that would not fit whole.
std::vector<DevNameResult> ToRecords(const std::vector<CheckedDevice>& devices);

}  // namespace device_probe

#endif  // HELPERS_DEVICE_PROBE_CHECKED_DEVICE_H_
