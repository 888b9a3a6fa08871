#include "helpers/device_probe/checked_device.h"

#include <cstring>

namespace device_probe {
namespace {

bool IsContinuationByte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of |name| that fits a record with its NUL, ending between
// two UTF-8 characters.
size_t FittingLength(const std::string& name) {
  constexpr size_t kRoom = kDeviceNameSize - 1;
  if (name.size() <= kRoom)
    return name.size();
  size_t length = kRoom;
  // The byte after the cut starts a character unless it continues one.
  while (length > 0 && IsContinuationByte(name[length]))
    --length;
  return length;
}

}  // namespace

std::vector<DevNameResult> ToRecords(
    const std::vector<CheckedDevice>& devices) {
  std::vector<DevNameResult> records(devices.size());
  for (size_t i = 0; i < devices.size(); ++i) {
    DevNameResult& record = records[i];
    std::memset(&record, 0, sizeof(record));
    std::memcpy(record.name, devices[i].name.data(),
                FittingLength(devices[i].name));
    record.status = devices[i].status;
  }
  return records;
}

}  // namespace device_probe
