// The gamma ramps of the primary display (XRandR CRTC gamma): what the
// display's colour levels are mapped to before they reach the screen.
//
// The X work is done by a small helper process of the platform, started on
// first use. It also outlives this process for one moment: ramps given to
// CefRestoreDisplayGammaAtExit go back on the screen when this process ends
// in any way (normal exit, a fatal signal, being killed), so that a tint
// never stays behind a client that is gone.
//
// Every call waits for the helper's answer CefDisplayGammaReplyTimeoutMs at
// most, so a display server that does not answer cannot hang the caller;
// such a call fails.
//
// Threading: any thread; calls are serialised.
#ifndef PLATFORM_INCLUDE_CEF_DISPLAY_GAMMA_H_
#define PLATFORM_INCLUDE_CEF_DISPLAY_GAMMA_H_

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int kCefDisplayGammaReplyTimeoutMs = 3000;

// The ramps of one CRTC: three channels of the same size, 0 to 65535 each.
struct CefGammaRamps {
  // The XRandR CRTC they belong to.
  uint32_t crtc = 0;
  std::vector<uint16_t> red;
  std::vector<uint16_t> green;
  std::vector<uint16_t> blue;

  size_t size() const { return red.size(); }
  bool empty() const { return red.empty(); }
  // Three channels of one size, not empty.
  bool complete() const {
    return !red.empty() && green.size() == red.size() &&
           blue.size() == red.size();
  }
  bool operator==(const CefGammaRamps&) const = default;
};

// Reads the ramps of the primary output: the one XRandR marks primary,
// else the first connected output that shows a picture. False when there
// is no such output, no X display or no answer in time.
bool CefGetPrimaryDisplayGamma(CefGammaRamps& ramps);

// Sets |ramps| on their CRTC; their size must be the CRTC's ramp size.
bool CefSetDisplayGamma(const CefGammaRamps& ramps);

// |ramps| go back on their CRTC when this process ends; null: nothing
// does. False when the helper could not take them.
bool CefRestoreDisplayGammaAtExit(const CefGammaRamps* ramps);

#endif  // PLATFORM_INCLUDE_CEF_DISPLAY_GAMMA_H_
