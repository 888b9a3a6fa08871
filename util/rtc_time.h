// Monotonic clock readings for measuring durations; unaffected by changes of
// the wall-clock time.
//
// Threading: any thread.
#ifndef UTIL_RTC_TIME_H_
#define UTIL_RTC_TIME_H_

#include <cstdint>

namespace rtc {

// Milliseconds of the monotonic clock (CLOCK_MONOTONIC).
int64_t Time();
// Microseconds of the same clock.
int64_t TimeMicros();

}  // namespace rtc

#endif  // UTIL_RTC_TIME_H_
