#include "util/eye_care.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavri_util {

// static
EyeCare& EyeCare::Get() {
  static EyeCare* eye_care = new EyeCare();
  return *eye_care;
}

// static
EyeCare::Table EyeCare::WarmTable(int factor) {
  Table table;
  for (size_t i = 0; i < kTableSize; ++i) {
    table[i] =
        static_cast<float>(std::min(factor * static_cast<int>(i), 65535)) /
        65536.0f;
  }
  return table;
}

// static
std::vector<uint16_t> EyeCare::ToLevels(const Table& table, size_t size) {
  std::vector<uint16_t> levels(size);
  for (size_t j = 0; j < size; ++j) {
    const double x = size > 1 ? static_cast<double>(j) * (kTableSize - 1) /
                                    static_cast<double>(size - 1)
                              : 0.0;
    const size_t low = std::min(static_cast<size_t>(x), kTableSize - 1);
    const size_t high = std::min(low + 1, kTableSize - 1);
    const double share = x - static_cast<double>(low);
    const double value = table[low] * (1 - share) + table[high] * share;
    levels[j] = static_cast<uint16_t>(
        std::clamp(std::lround(value * 65535.0), 0L, 65535L));
  }
  return levels;
}

bool EyeCare::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!saved_flag_) {
    if (!CefGetPrimaryDisplayGamma(saved_))
      return false;
    saved_flag_ = true;
  }
  CefGammaRamps warm;
  warm.crtc = saved_.crtc;
  warm.red = ToLevels(RedTable(), saved_.size());
  warm.green = ToLevels(GreenTable(), saved_.size());
  warm.blue = ToLevels(BlueTable(), saved_.size());
  // The restore is in place before the tint, so that no moment exists in
  // which the process could end and leave the tint behind.
  if (!CefRestoreDisplayGammaAtExit(&saved_))
    return false;
  return CefSetDisplayGamma(warm);
}

void EyeCare::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!saved_flag_)
    return;
  const bool restored = CefSetDisplayGamma(saved_);
  printf("error:%d\n", restored ? 0 : 1);
  fflush(stdout);
  // The display is as it was: a later change by another program (a night
  // light) must not be undone when the client ends.
  if (restored)
    CefRestoreDisplayGammaAtExit(nullptr);
}

bool OpenEyeCare() {
  return EyeCare::Get().Open();
}

void CloseEyeCare() {
  EyeCare::Get().Close();
}

}  // namespace tavri_util
