#include "helpers/device_probe/signal_level.h"

#include <cmath>
#include <cstdlib>

namespace device_probe {

bool HasSound(const float* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // A NaN is no sound; the comparison is false for it.
    if (std::fabs(samples[i]) > kSilenceThreshold)
      return true;
  }
  return false;
}

bool HasSound(const int16_t* samples, size_t count) {
  constexpr int kThreshold = static_cast<int>(kSilenceThreshold * 32768);
  for (size_t i = 0; i < count; ++i) {
    if (std::abs(static_cast<int>(samples[i])) > kThreshold)
      return true;
  }
  return false;
}

}  // namespace device_probe
