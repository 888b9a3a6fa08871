// What the page hears of a device check: the push that a result of the
// device probe (helpers/device_probe) turns into.
//
//   "onCheckMicResult" / "onCheckSpeakerResult" / "onCheckCameraResult"
//   {"code": 0 when a device works, 1 when there is none, 2 when none of
//    them works,
//    "data": {"devList": [{"<device name>": <whether it works>}, ...]}}
//
// Threading: any thread (the probe's, where results arrive).
#ifndef DIAGNOSTICS_DEVICE_CHECK_RESULT_H_
#define DIAGNOSTICS_DEVICE_CHECK_RESULT_H_

#include <optional>
#include <string>

#include "helpers/device_probe/device_probe_interface.h"
#include "include/cef_values.h"

namespace client::tavri {

enum DeviceCheckCode {
  kDeviceCheckWorking = 0,
  kDeviceCheckNoDevice = 1,
  kDeviceCheckNoneWorking = 2,
};

struct DeviceCheckPush {
  std::string function_name;
  CefRefPtr<CefDictionaryValue> params;
};

// The push for |count| records of |results| of a check of |type|; nothing
// for a type without a push. Null |results| with a positive count lists no
// device but still says that some were found.
std::optional<DeviceCheckPush> BuildDeviceCheckPush(
    device_probe::CheckType type,
    const device_probe::DevNameResult* results,
    int count);

}  // namespace client::tavri

#endif  // DIAGNOSTICS_DEVICE_CHECK_RESULT_H_
