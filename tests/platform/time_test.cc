/*
 * Checks the C time functions against outside references: libc's calendar functions for the
 * current time and fixed tables for conversions. CheckNow takes a "now" function together with the
 * libc converter for the same zone, and ExpectFieldsEqual compares the two results. The remaining
 * tests cover round trips between calendar fields and seconds, independence from the TZ variable,
 * and the microsecond count that starts in 1601. The functions returning int give 1 on success and
 * 0 for the null pointers tried here.
 */
#include "include/cef_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

namespace {

constexpr int64_t kMicrosFrom1601To1970 = 11644473600LL * 1000000;

// struct tm counts years from 1900 and months from 0, so tm_year 109 and tm_mon 1 there match year
// 2009 and month 2 here.
void ExpectFieldsEqual(const cef_time_t& t, const struct tm& tm) {
  EXPECT_EQ(t.year, tm.tm_year + 1900);
  EXPECT_EQ(t.month, tm.tm_mon + 1);
  EXPECT_EQ(t.day_of_week, tm.tm_wday);
  EXPECT_EQ(t.day_of_month, tm.tm_mday);
  EXPECT_EQ(t.hour, tm.tm_hour);
  EXPECT_EQ(t.minute, tm.tm_min);
  EXPECT_EQ(t.second, tm.tm_sec);
}

// The precise wall clock's second. time() reads a coarse clock that can
// lag it by a tick, which would put a bracket on the wrong second.
time_t RealtimeSeconds() {
  struct timespec ts = {};
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec;
}

// Takes the time between two clock readings in the same second, so that the
// fields can be compared exactly; retries across a second boundary.
void CheckNow(int (*now)(cef_time_t*),
              struct tm* (*convert)(const time_t*, struct tm*)) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const time_t before = RealtimeSeconds();
    cef_time_t t = {};
    ASSERT_EQ(now(&t), 1);
    if (RealtimeSeconds() != before)
      continue;
    struct tm expected = {};
    ASSERT_TRUE(convert(&before, &expected));
    ExpectFieldsEqual(t, expected);
    // struct tm has no milliseconds, so only their range can be checked.
    EXPECT_GE(t.millisecond, 0);
    EXPECT_LE(t.millisecond, 999);
    return;
  }
  FAIL() << "clock kept crossing second boundaries";
}

TEST(TimeTest, NowMatchesLocalAndUtcCalendars) {
  CheckNow(cef_time_now_local, localtime_r);
  CheckNow(cef_time_now, gmtime_r);
  EXPECT_EQ(cef_time_now_local(nullptr), 0);
  EXPECT_EQ(cef_time_now(nullptr), 0);
}

TEST(TimeTest, ConvertsBetweenFieldsAndSeconds) {
  const struct {
    int64_t seconds;
    cef_time_t fields;  // millisecond is always 0 here
  } cases[] = {
      {0, {1970, 1, 4, 1, 0, 0, 0, 0}},
      {-1, {1969, 12, 3, 31, 23, 59, 59, 0}},
      {951782400, {2000, 2, 2, 29, 0, 0, 0, 0}},
      {1234567890, {2009, 2, 5, 13, 23, 31, 30, 0}},
      {4102444800, {2100, 1, 5, 1, 0, 0, 0, 0}},  // past 2038
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    cef_time_t t = {};
    ASSERT_EQ(cef_time_from_timet(c.seconds, &t), 1);
    EXPECT_EQ(t.year, c.fields.year);
    EXPECT_EQ(t.month, c.fields.month);
    EXPECT_EQ(t.day_of_week, c.fields.day_of_week);
    EXPECT_EQ(t.day_of_month, c.fields.day_of_month);
    EXPECT_EQ(t.hour, c.fields.hour);
    EXPECT_EQ(t.minute, c.fields.minute);
    EXPECT_EQ(t.second, c.fields.second);
    EXPECT_EQ(t.millisecond, 0);
    int64_t back = 0;
    ASSERT_EQ(cef_time_to_timet(&c.fields, &back), 1);
    EXPECT_EQ(back, c.seconds);
  }
  int64_t out = 0;
  EXPECT_EQ(cef_time_to_timet(nullptr, &out), 0);
  EXPECT_EQ(cef_time_from_timet(0, nullptr), 0);
}

TEST(TimeTest, FieldsAreUtcWhateverTheTimeZone) {
  const char* old_tz = getenv("TZ");
  // Copied because setenv may invalidate the pointer getenv returned. Afterwards old_tz serves
  // only as a null test, which tells an unset TZ from an empty one.
  const std::string saved = old_tz ? old_tz : "";
  setenv("TZ", "EST5EDT", 1);
  tzset();
  const cef_time_t fields = {2009, 2, 5, 13, 23, 31, 30, 0};
  int64_t seconds = 0;
  // Read as local time, five hours behind UTC in February, these fields would give 1234585890
  // instead.
  EXPECT_EQ(cef_time_to_timet(&fields, &seconds), 1);
  EXPECT_EQ(seconds, 1234567890);
  if (old_tz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(TimeTest, BaseTimeCountsMicrosecondsFrom1601) {
  EXPECT_EQ(cef_basetime_from_timet(0).val, kMicrosFrom1601To1970);
  EXPECT_EQ(cef_basetime_from_timet(1234567890).val,
            kMicrosFrom1601To1970 + 1234567890LL * 1000000);
  EXPECT_EQ(cef_basetime_to_timet({kMicrosFrom1601To1970}), 0);
  // Part-seconds round down, also before 1970.
  EXPECT_EQ(cef_basetime_to_timet({kMicrosFrom1601To1970 + 999999}), 0);
  // One microsecond before 1970 belongs to second -1; a division that truncates toward zero would
  // give 0.
  EXPECT_EQ(cef_basetime_to_timet({kMicrosFrom1601To1970 - 1}), -1);
  for (int64_t s : {int64_t{-86400}, int64_t{1}, int64_t{4102444800}})
    EXPECT_EQ(cef_basetime_to_timet(cef_basetime_from_timet(s)), s);

  // The conversion drops part-seconds, so the reading may equal either bracket, and both
  // comparisons allow equality.
  const time_t before = RealtimeSeconds();
  const CefBaseTime now = cef_basetime_now();
  const time_t after = RealtimeSeconds();
  EXPECT_GE(cef_basetime_to_timet(now), static_cast<int64_t>(before));
  EXPECT_LE(cef_basetime_to_timet(now), static_cast<int64_t>(after));
}

}  // namespace
