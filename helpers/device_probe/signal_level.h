// Tells a microphone's sound from silence. A muted or dead microphone
// delivers exact zeros, a live one at least its own noise; the threshold
// (about -78 dBFS) sits above the dither of 16-bit silence.
//
// Threading: any thread.
#ifndef HELPERS_DEVICE_PROBE_SIGNAL_LEVEL_H_
#define HELPERS_DEVICE_PROBE_SIGNAL_LEVEL_H_

#include <cstddef>
#include <cstdint>

namespace device_probe {

inline constexpr float kSilenceThreshold = 1.0f / 8192;

// Whether any of the |count| samples is louder than the threshold.
bool HasSound(const float* samples, size_t count);
bool HasSound(const int16_t* samples, size_t count);

}  // namespace device_probe

#endif  // HELPERS_DEVICE_PROBE_SIGNAL_LEVEL_H_
