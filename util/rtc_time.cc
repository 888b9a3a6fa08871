#include "util/rtc_time.h"

#include <time.h>

namespace rtc {
namespace {

int64_t MonotonicNanos() {
  timespec now{};
  // CLOCK_MONOTONIC always exists on Linux, so this cannot fail.
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

int64_t Time() {
  return MonotonicNanos() / 1000000;
}

int64_t TimeMicros() {
  return MonotonicNanos() / 1000;
}

}  // namespace rtc
