/*
 * Turns the records of one device check into the page's push: the check type picks the function
 * name, the records become a "devList" of one-entry dictionaries, and the code follows from the
 * count and from whether any record reports a working device.
 */
#include "diagnostics/device_check_result.h"

#include <cstring>

namespace client::tavri {
namespace {

// A value outside the named cases gives null, which makes BuildDeviceCheckPush return nothing.
const char* PushNameOf(device_probe::CheckType type) {
  switch (type) {
    case device_probe::kCheckMicrophone:
      return "onCheckMicResult";
    case device_probe::kCheckSpeaker:
      return "onCheckSpeakerResult";
    case device_probe::kCheckCamera:
      return "onCheckCameraResult";
  }
  return nullptr;
}

// A record's name up to its NUL, or its whole field should the NUL be
// missing.
std::string NameOf(const device_probe::DevNameResult& record) {
  return std::string(record.name, strnlen(record.name, sizeof(record.name)));
}

}  // namespace

std::optional<DeviceCheckPush> BuildDeviceCheckPush(
    device_probe::CheckType type,
    const device_probe::DevNameResult* results,
    int count) {
  const char* name = PushNameOf(type);
  if (!name)
    return std::nullopt;
  CefRefPtr<CefListValue> devices = CefListValue::Create();
  bool any_works = false;
  if (count > 0 && results) {
    for (int i = 0; i < count; ++i) {
      const bool works = results[i].status == device_probe::kDeviceWorks;
      any_works = any_works || works;
      CefRefPtr<CefDictionaryValue> device = CefDictionaryValue::Create();
      device->SetBool(NameOf(results[i]), works);
      devices->SetDictionary(devices->GetSize(), device);
    }
  }
  // The count decides before the records do: three records with one working device give 0, three
  // without one give 2, and a count of 0 or below gives 1.
  int code = kDeviceCheckNoneWorking;
  if (count <= 0)
    code = kDeviceCheckNoDevice;
  else if (any_works)
    code = kDeviceCheckWorking;
  CefRefPtr<CefDictionaryValue> data = CefDictionaryValue::Create();
  data->SetList("devList", devices);
  CefRefPtr<CefDictionaryValue> params = CefDictionaryValue::Create();
  params->SetInt("code", code);
  params->SetDictionary("data", data);
  return DeviceCheckPush{name, params};
}

}  // namespace client::tavri
