/*
 * Converts between the system clock, broken-down cef_time_t fields, 64-bit seconds since 1970 and
 * CefBaseTime, which counts microseconds from 1601. The cef_time_t functions go through struct tm
 * and return 0 when given a null pointer. The CefBaseTime ones do plain arithmetic around
 * kEpochDeltaSeconds.
 */
#include "include/cef_time.h"

#include <time.h>

namespace {

// Seconds from 1601-01-01 to 1970-01-01, both UTC.
constexpr int64_t kEpochDeltaSeconds = 11644473600LL;
constexpr int64_t kMicrosecondsPerSecond = 1000000;

void FromTm(const struct tm& tm, int millisecond, cef_time_t* out) {
  // struct tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes
  // January 2024.
  out->year = tm.tm_year + 1900;
  out->month = tm.tm_mon + 1;
  out->day_of_week = tm.tm_wday;
  out->day_of_month = tm.tm_mday;
  out->hour = tm.tm_hour;
  out->minute = tm.tm_min;
  out->second = tm.tm_sec;
  out->millisecond = millisecond;
}

// Converts with |convert| (localtime_r or gmtime_r) at the current instant.
int Now(struct tm* (*convert)(const time_t*, struct tm*), cef_time_t* out) {
  if (!out)
    return 0;
  struct timespec ts;
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0)
    return 0;
  struct tm tm = {};
  if (!convert(&ts.tv_sec, &tm))
    return 0;
  FromTm(tm, static_cast<int>(ts.tv_nsec / 1000000), out);
  return 1;
}

// Floor division, so that times before 1970 round towards the past.
int64_t FloorDiv(int64_t a, int64_t b) {
  // Division truncates towards zero, so -1 / 1000000 gives q = 0; the remainder and the differing
  // signs then turn the result into -1.
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

int cef_time_now_local(cef_time_t* time) {
  return Now(localtime_r, time);
}

int cef_time_now(cef_time_t* time) {
  return Now(gmtime_r, time);
}

int cef_time_to_timet(const cef_time_t* time, int64_t* out) {
  if (!time || !out)
    return 0;
  // The fields are read as UTC. day_of_week and millisecond are not used, so a fraction of a
  // second is lost.
  struct tm tm = {};
  tm.tm_year = time->year - 1900;
  tm.tm_mon = time->month - 1;
  tm.tm_mday = time->day_of_month;
  tm.tm_hour = time->hour;
  tm.tm_min = time->minute;
  tm.tm_sec = time->second;
  *out = static_cast<int64_t>(timegm(&tm));
  return 1;
}

int cef_time_from_timet(int64_t seconds, cef_time_t* out) {
  if (!out)
    return 0;
  const auto t = static_cast<time_t>(seconds);
  struct tm tm = {};
  if (!gmtime_r(&t, &tm))
    return 0;
  FromTm(tm, 0, out);
  return 1;
}

CefBaseTime cef_basetime_now() {
  struct timespec ts;
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0)
    return {};
  const int64_t seconds = static_cast<int64_t>(ts.tv_sec) + kEpochDeltaSeconds;
  return {seconds * kMicrosecondsPerSecond + ts.tv_nsec / 1000};
}

int64_t cef_basetime_to_timet(CefBaseTime time) {
  return FloorDiv(time.val, kMicrosecondsPerSecond) - kEpochDeltaSeconds;
}

CefBaseTime cef_basetime_from_timet(int64_t seconds) {
  // Second 0 becomes 11644473600000000, the microseconds between the two epochs.
  return {(seconds + kEpochDeltaSeconds) * kMicrosecondsPerSecond};
}
