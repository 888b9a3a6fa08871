// What a check hands out: device names cut to a record at a character
// boundary, and a microphone's sound told from silence and dither.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "helpers/device_probe/checked_device.h"
#include "helpers/device_probe/signal_level.h"

namespace {

using device_probe::CheckedDevice;
using device_probe::DevNameResult;

TEST(DeviceRecordsTest, NamesFitTheirRecordWhole) {
  const std::string han = "麦";  // three bytes in UTF-8
  // The loop ends at exactly 600 bytes, 200 whole characters, so the expected cut at 510 comes
  // from the record's limit and not from the input.
  std::string many_han;
  while (many_han.size() < 600)
    many_han += han;
  struct Case {
    const char* name;
    std::string device_name;
    std::string recorded;
  };
  const Case cases[] = {
      {"short", "USB 麦克风", "USB 麦克风"},
      {"empty", "", ""},
      {"exactly the room", std::string(511, 'a'), std::string(511, 'a')},
      {"one byte over", std::string(512, 'a'), std::string(511, 'a')},
      // 511 bytes would end inside the 171st character: 170 stay.
      {"wide characters over", many_han, many_han.substr(0, 510)},
  };
  std::vector<CheckedDevice> devices;
  // The size is read before the device is added, so statuses run 0, 1, 2 and up; matching them to
  // the index below shows that order and status survive.
  for (const Case& c : cases)
    devices.push_back({c.device_name, static_cast<int32_t>(devices.size())});
  const std::vector<DevNameResult> records = device_probe::ToRecords(devices);
  ASSERT_EQ(records.size(), std::size(cases));
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // A length below the array's size means a terminator was found. Without one, the string built
    // next would read past the array, so the test stops here.
    ASSERT_LT(strnlen(records[i].name, sizeof(records[i].name)),
              sizeof(records[i].name));
    EXPECT_EQ(std::string(records[i].name), cases[i].recorded);
    EXPECT_EQ(records[i].status, static_cast<int32_t>(i));
  }
}

TEST(DeviceRecordsTest, SoundIsToldFromSilence) {
  struct Case {
    const char* name;
    std::vector<float> samples;
    bool sound;
  };
  // A peak of 2/32768, about 0.00006, must count as silence and one of 0.001 as sound. The -0.9
  // sample counts by its size, not its sign.
  const Case cases[] = {
      {"nothing", {}, false},
      {"digital silence", std::vector<float>(480, 0.0f), false},
      {"dither of 16-bit silence", {1.0f / 32768, -2.0f / 32768, 0.0f}, false},
      {"not a number", {std::numeric_limits<float>::quiet_NaN()}, false},
      {"a quiet room", {0.0f, 0.001f, -0.0005f}, true},
      {"a loud negative sample", {0.0f, 0.0f, -0.9f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(device_probe::HasSound(c.samples.data(), c.samples.size()),
              c.sound);
    // The same samples as 16-bit integers.
    std::vector<int16_t> integers;
    for (float sample : c.samples) {
      // NaN has no integer to round to, so it becomes 0. Otherwise 0.001 gives 33 and -2.0/32768
      // gives -2, and both sample types must reach the same verdict.
      integers.push_back(std::isnan(sample) ? 0
                                            : static_cast<int16_t>(
                                                  std::lround(sample * 32767)));
    }
    EXPECT_EQ(device_probe::HasSound(integers.data(), integers.size()),
              c.sound);
  }
}

}  // namespace
