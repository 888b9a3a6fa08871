// Wall-clock time as calendar fields and as a point in time.
//
// Threading: any thread.
#ifndef PLATFORM_INCLUDE_CEF_TIME_H_
#define PLATFORM_INCLUDE_CEF_TIME_H_

#include <cstdint>

// Calendar fields; day_of_week 0 is Sunday.
struct cef_time_t {
  int year;
  int month;  // 1 to 12
  int day_of_week;
  int day_of_month;  // 1 to 31
  int hour;
  int minute;
  int second;
  int millisecond;
};
using CefTime = cef_time_t;

// Microseconds since 1601-01-01 UTC, as the browser engine counts.
struct CefBaseTime {
  int64_t val = 0;
};

// The current local time with milliseconds. Returns 1 on success.
int cef_time_now_local(cef_time_t* time);
// The current time in UTC.
int cef_time_now(cef_time_t* time);
// Seconds since 1970 of UTC calendar fields (the fields taken as UTC).
int cef_time_to_timet(const cef_time_t* time, int64_t* out);
int cef_time_from_timet(int64_t seconds, cef_time_t* out);
CefBaseTime cef_basetime_now();
// Seconds since 1970 of a base time.
int64_t cef_basetime_to_timet(CefBaseTime time);
CefBaseTime cef_basetime_from_timet(int64_t seconds);

#endif  // PLATFORM_INCLUDE_CEF_TIME_H_
