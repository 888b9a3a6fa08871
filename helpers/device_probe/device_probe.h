// The probe behind DeviceProbeInterface: a thread that takes up the checks
// one at a time (device_check.h) and reports each to the callback unless it
// was cancelled meanwhile. See device_probe_interface.h for the contract.
//
// Threading: any thread; checks and callbacks on the probe's thread.
#ifndef HELPERS_DEVICE_PROBE_DEVICE_PROBE_H_
#define HELPERS_DEVICE_PROBE_DEVICE_PROBE_H_

#include <memory>
#include <string>
#include <thread>

#include "helpers/device_probe/device_probe_interface.h"

namespace device_probe {

class DeviceProbe final : public DeviceProbeInterface {
 public:
  // Cameras are looked for in |device_folder|.
  DeviceProbe(CheckResultCallback callback,
              void* context,
              std::string device_folder);
  ~DeviceProbe() override;

  void StartMicCheck() override;
  void StartSpeakerCheck() override;
  void StartCameraCheck() override;
  void CancelCheck() override;

 private:
  struct State;

  void Start(CheckType type);
  static void Run(std::shared_ptr<State> state);

  // Shared with the thread, which may outlive the probe when the probe is
  // freed on it.
  const std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace device_probe

#endif  // HELPERS_DEVICE_PROBE_DEVICE_PROBE_H_
