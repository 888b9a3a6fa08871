// Encodes the pixels of a cover picture as a PNG file in memory, through
// the platform's image type.
//
// Threading: any thread.
#ifndef MEDIA_PNG_MEMORY_H_
#define MEDIA_PNG_MEMORY_H_

#include <cstdint>
#include <vector>

namespace tavri_util {

// |bgra| holds |width| x |height| pixels of 4 bytes in B, G, R, A order,
// rows tightly packed top to bottom, colour independent of alpha (as the
// scaler writes them). Returns the PNG bytes, with an alpha channel; empty
// (and logged) when the size does not match the pixels or encoding fails.
std::vector<uint8_t> WritePngToMemory(int width,
                                      int height,
                                      const std::vector<uint8_t>& bgra);

}  // namespace tavri_util

#endif  // MEDIA_PNG_MEMORY_H_
