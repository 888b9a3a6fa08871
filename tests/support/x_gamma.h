// The gamma ramps of an X display's primary output, read and written
// straight through XRandR, for tests to see what the screen shows without
// the client's own code.
//
// Threading: any thread.
#ifndef TESTS_SUPPORT_X_GAMMA_H_
#define TESTS_SUPPORT_X_GAMMA_H_

#include <optional>
#include <string>

#include "include/cef_display_gamma.h"

namespace test_support {

// nullopt when the display cannot be opened or has no connected output.
std::optional<CefGammaRamps> ReadPrimaryGamma(const std::string& display);
// Sets |ramps| on the primary output's CRTC (their crtc is not used).
bool WritePrimaryGamma(const std::string& display, CefGammaRamps ramps);
// Ramps of the primary output's size that follow |exponent| per channel:
// level(i) = 65535 * (i / (size - 1)) ^ (1 / exponent).
std::optional<CefGammaRamps> CurvedRamps(const std::string& display,
                                         double red,
                                         double green,
                                         double blue);

}  // namespace test_support

#endif  // TESTS_SUPPORT_X_GAMMA_H_
