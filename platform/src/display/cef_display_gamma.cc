/*
 * Turns the gamma calls into requests to a helper process: ramps are encoded as text and sent with
 * a verb, and the outcome is reduced to true or false. A request waits up to kReplyTimeout for its
 * answer. Incomplete ramps are refused before anything is sent.
 */
#include "include/cef_display_gamma.h"

#include <chrono>
#include <optional>
#include <string>

#include "src/display/gamma_helper_client.h"
#include "src/display/gamma_wire.h"

namespace {

namespace wire = platform::gamma_wire;

constexpr std::chrono::milliseconds kReplyTimeout(
    kCefDisplayGammaReplyTimeoutMs);

std::optional<std::string> Call(std::string_view verb, std::string_view rest) {
  return platform::GammaHelperClient::Get().Call(verb, rest, kReplyTimeout);
}

}  // namespace

bool CefGetPrimaryDisplayGamma(CefGammaRamps& ramps) {
  std::optional<std::string> answer = Call(wire::kGet, {});
  // DecodeRamps leaves |ramps| untouched unless the whole answer parses, so a false return does
  // not hand back half a set.
  return answer && wire::DecodeRamps(*answer, ramps);
}

bool CefSetDisplayGamma(const CefGammaRamps& ramps) {
  if (!ramps.complete())
    return false;
  return Call(wire::kSet, wire::EncodeRamps(ramps)).has_value();
}

bool CefRestoreDisplayGammaAtExit(const CefGammaRamps* ramps) {
  if (!ramps) {
    // A helper that never ran keeps nothing.
    if (!platform::GammaHelperClient::Get().Started())
      return true;
    return Call(wire::kDrop, {}).has_value();
  }
  if (!ramps->complete())
    return false;
  return Call(wire::kKeep, wire::EncodeRamps(*ramps)).has_value();
}
