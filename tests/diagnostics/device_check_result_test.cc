// A device check's result as the page hears it: the push per kind of
// device, its code (0 a device works, 1 none found, 2 none works) and one
// entry per device, named by the device.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/device_check_result.h"
#include "include/cef_parser.h"

namespace {

using device_probe::DevNameResult;

// Zeroing the record first supplies the terminator after the copied bytes. The copy has no bound
// of its own, so |name| must be shorter than the record's name field; an empty one copies nothing.
DevNameResult Record(const std::string& name, int32_t status) {
  DevNameResult record = {};
  std::memcpy(record.name, name.data(), name.size());
  record.status = status;
  return record;
}

// CefWriteJSON takes a CefValue, so the dictionary is wrapped in one. Callers compare the result
// as exact text, so spacing and the order of keys count.
std::string Json(CefRefPtr<CefDictionaryValue> dictionary) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetDictionary(dictionary);
  return CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
}

TEST(DeviceCheckResultTest, CodesAndDeviceLists) {
  struct Case {
    const char* name;
    std::vector<DevNameResult> records;
    int count;  // -1: the records' number
    std::string params;
  };
  // One working device is enough for code 0. An entry is true only for kDeviceWorks; the silent,
  // open-failed and no-frames states all read false, and a list of only those gives code 2.
  const Case cases[] = {
      {"no device", {}, 0, R"({"code":1,"data":{"devList":[]}})"},
      {"a negative count", {}, -3, R"({"code":1,"data":{"devList":[]}})"},
      {"two microphones, one works",
       {Record("USB 麦克风", device_probe::kDeviceSilent),
        Record("Built-in", device_probe::kDeviceWorks)},
       -1,
       R"({"code":0,"data":{"devList":[{"USB 麦克风":false},)"
       R"({"Built-in":true}]}})"},
      {"two microphones, none works",
       {Record("A", device_probe::kDeviceSilent),
        Record("B", device_probe::kDeviceOpenFailed)},
       -1,
       R"({"code":2,"data":{"devList":[{"A":false},{"B":false}]}})"},
      {"a device without a name",
       {Record("", device_probe::kDeviceWorks)},
       -1,
       R"({"code":0,"data":{"devList":[{"":true}]}})"},
      {"a name with quotes",
       {Record("\"cam\"", device_probe::kDeviceNoFrames)},
       -1,
       R"({"code":2,"data":{"devList":[{"\"cam\"":false}]}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int count =
        c.count < 0 ? static_cast<int>(c.records.size()) : c.count;
    // An empty list goes in as a null pointer, whatever data() would return, so this also covers a
    // null array with a count of 0.
    std::optional<client::tavri::DeviceCheckPush> push =
        client::tavri::BuildDeviceCheckPush(
            device_probe::kCheckMicrophone,
            c.records.empty() ? nullptr : c.records.data(), count);
    ASSERT_TRUE(push);
    EXPECT_EQ(push->function_name, "onCheckMicResult");
    EXPECT_EQ(Json(push->params), c.params);
  }
}

TEST(DeviceCheckResultTest, EachKindHasItsPush) {
  struct Case {
    int type;
    const char* push;
  };
  // Plain numbers, since 3 and -1 name no kind of device; a null |push| means that no push may
  // come back.
  const Case cases[] = {{0, "onCheckMicResult"},
                        {1, "onCheckSpeakerResult"},
                        {2, "onCheckCameraResult"},
                        {3, nullptr},
                        {-1, nullptr}};
  const DevNameResult camera = Record("Camera", device_probe::kDeviceWorks);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::optional<client::tavri::DeviceCheckPush> push =
        client::tavri::BuildDeviceCheckPush(
            static_cast<device_probe::CheckType>(c.type), &camera, 1);
    // Presence is compared first and ends the test on a mismatch, so a null |c.push| never reaches
    // the string comparison below.
    ASSERT_EQ(push.has_value(), c.push != nullptr);
    if (push) {
      EXPECT_EQ(push->function_name, c.push);
    }
  }
}

// The count alone tells that devices were found, which rules out code 1. With no record to show a
// working one the code is 2, and the list stays empty.
TEST(DeviceCheckResultTest, FoundDevicesWithoutRecordsListNone) {
  std::optional<client::tavri::DeviceCheckPush> push =
      client::tavri::BuildDeviceCheckPush(device_probe::kCheckSpeaker, nullptr,
                                          2);
  ASSERT_TRUE(push);
  EXPECT_EQ(Json(push->params), R"({"code":2,"data":{"devList":[]}})");
}

}  // namespace
