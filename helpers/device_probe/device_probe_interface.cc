/*
 * Creates and deletes the concrete probe, so that callers hold nothing but the interface.
 */
#include "helpers/device_probe/device_probe_interface.h"

#include "helpers/device_probe/camera_check.h"
#include "helpers/device_probe/device_probe.h"

namespace device_probe {

// static
DeviceProbeInterface* DeviceProbeInterface::CreateDeviceProbe(
    CheckResultCallback callback,
    void* context) {
  if (!callback)
    return nullptr;
  return new DeviceProbe(callback, context, kDeviceFolder);
}

// static
void DeviceProbeInterface::FreeDeviceProbe(DeviceProbeInterface*& probe) {
  // The virtual destructor runs DeviceProbe's, which cancels the checks before the state is
  // released.
  delete probe;
  probe = nullptr;
}

}  // namespace device_probe
