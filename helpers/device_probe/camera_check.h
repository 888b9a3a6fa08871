// The cameras: the V4L2 nodes "video<N>" of a device folder (/dev) that
// capture video (metadata and output nodes are left out). A camera works
// when it delivers a frame within kCameraLimitMs, streamed through mapped
// buffers, or read where the driver offers only that. Cameras are checked
// in turn, all within |stop|.
//
// Threading: the probe's thread.
#ifndef HELPERS_DEVICE_PROBE_CAMERA_CHECK_H_
#define HELPERS_DEVICE_PROBE_CAMERA_CHECK_H_

#include <string>
#include <vector>

#include "helpers/device_probe/check_stop.h"
#include "helpers/device_probe/checked_device.h"

namespace device_probe {

inline constexpr char kDeviceFolder[] = "/dev";

std::vector<CheckedDevice> CheckCameras(const std::string& device_folder,
                                        const CheckStop& stop);

}  // namespace device_probe

#endif  // HELPERS_DEVICE_PROBE_CAMERA_CHECK_H_
