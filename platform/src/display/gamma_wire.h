// The line protocol between the platform and its display-gamma helper, one
// request or answer per line, numbers in decimal:
//
//   get <seq>                  -> ok <seq> <ramps> | fail <seq> <reason>
//   set <seq> <ramps>          -> ok <seq>         | fail <seq> <reason>
//   keep <seq> <ramps>         -> ok <seq>   (restored when the client goes)
//   drop <seq>                 -> ok <seq>   (nothing is restored)
//
// <ramps> is "<crtc> <size>" and then size red, size green and size blue
// levels. The helper answers requests in order; <seq> lets the client skip
// an answer that came after it gave up waiting.
//
// Threading: any thread (plain functions).
#ifndef PLATFORM_SRC_DISPLAY_GAMMA_WIRE_H_
#define PLATFORM_SRC_DISPLAY_GAMMA_WIRE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "include/cef_display_gamma.h"

namespace platform::gamma_wire {

// Larger ramps than any display driver has are refused.
inline constexpr size_t kMaxRampSize = 65536;

inline constexpr char kGet[] = "get";
inline constexpr char kSet[] = "set";
inline constexpr char kKeep[] = "keep";
inline constexpr char kDrop[] = "drop";
inline constexpr char kOk[] = "ok";
inline constexpr char kFail[] = "fail";

struct Line {
  std::string verb;
  uint64_t seq = 0;
  // What follows the sequence number, without the separating blank.
  std::string rest;
};

// "<verb> <seq>" and, when |rest| is not empty, " <rest>"; no newline.
std::string BuildLine(std::string_view verb,
                      uint64_t seq,
                      std::string_view rest = {});
// nullopt for a line without a verb and a sequence number.
std::optional<Line> ParseLine(std::string_view line);

std::string EncodeRamps(const CefGammaRamps& ramps);
// False for text that is not exactly one set of ramps of a size from 1 to
// kMaxRampSize with levels of 0 to 65535.
bool DecodeRamps(std::string_view text, CefGammaRamps& ramps);

}  // namespace platform::gamma_wire

#endif  // PLATFORM_SRC_DISPLAY_GAMMA_WIRE_H_
