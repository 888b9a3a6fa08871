// The eye-care tint: warm colour tables on the main display (the gamma
// ramps of its primary output).
//
// The display's own ramps are read once, before the first tint, and put
// back by Close. While a tint is on, the platform's display helper holds
// them too and puts them back should the process end without Close
// (a crash, a kill, an exit that skipped it), so that no tint outlives the
// client.
//
// Threading: any thread; the calls are serialised and each waits for the
// display a few seconds at most (kCefDisplayGammaReplyTimeoutMs per
// request).
#ifndef UTIL_EYE_CARE_H_
#define UTIL_EYE_CARE_H_

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "include/cef_display_gamma.h"

namespace tavri_util {

class EyeCare {
 public:
  static constexpr size_t kTableSize = 256;
  using Table = std::array<float, kTableSize>;

  // The process-wide instance behind OpenEyeCare and CloseEyeCare.
  static EyeCare& Get();

  EyeCare() = default;
  EyeCare(const EyeCare&) = delete;
  EyeCare& operator=(const EyeCare&) = delete;

  // The warm tables, level i of 0..255 to a share of full intensity.
  static Table WarmTable(int factor);
  static Table RedTable() { return WarmTable(210); }
  static Table GreenTable() { return WarmTable(194); }
  static Table BlueTable() { return WarmTable(171); }
  // |table| spread over |size| ramp entries (linear in between), as levels
  // of 0 to 65535.
  static std::vector<uint16_t> ToLevels(const Table& table, size_t size);

  // Reads the display's ramps if they are not saved yet (false when that
  // fails: no tint), then applies the warm tables; true when they are on.
  bool Open();
  // Puts the saved ramps back, if any were saved, printing "error:%d\n"
  // (0 when they are back) to standard output.
  void Close();

 private:
  std::mutex mutex_;
  CefGammaRamps saved_;
  // Set once the display's ramps were read; never cleared.
  bool saved_flag_ = false;
};

// EyeCare::Get().Open() and Close().
bool OpenEyeCare();
void CloseEyeCare();

}  // namespace tavri_util

#endif  // UTIL_EYE_CARE_H_
