#include "util/rtc_time.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

TEST(RtcTimeTest, NeverGoesBackwards) {
  int64_t last_ms = rtc::Time();
  int64_t last_us = rtc::TimeMicros();
  for (int i = 0; i < 100000; ++i) {
    const int64_t ms = rtc::Time();
    const int64_t us = rtc::TimeMicros();
    ASSERT_GE(ms, last_ms);
    ASSERT_GE(us, last_us);
    last_ms = ms;
    last_us = us;
  }
}

TEST(RtcTimeTest, MicrosAndMillisReadTheSameClock) {
  for (int i = 0; i < 1000; ++i) {
    const int64_t before_ms = rtc::Time();
    const int64_t us = rtc::TimeMicros();
    const int64_t after_ms = rtc::Time();
    ASSERT_LE(before_ms, us / 1000);
    ASSERT_LE(us / 1000, after_ms);
  }
}

}  // namespace
