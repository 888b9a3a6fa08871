#include "util/secret_mask.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "util/ascii_lower.h"

namespace tavri_util {
namespace {

// Below this length even two characters are a large share of the secret.
constexpr size_t kMinLengthToShowPrefix = 8;

// "auth_token" ends in "token", so one key covers both.
constexpr std::array<std::string_view, 2> kSecretKeys = {"token", "sid"};
constexpr std::array<std::string_view, 2> kAssignments = {"=", "%3d"};
// A value ends at the next parameter, pair or fragment, plain or encoded.
constexpr std::array<std::string_view, 7> kValueEnds = {
    "&", ";", "#", "%26", "%3b", "%23", " "};

// Where the value starting at |begin| ends in |lower|.
size_t ValueEnd(const std::string& lower, size_t begin) {
  size_t end = lower.size();
  for (std::string_view stop : kValueEnds)
    end = std::min(end, lower.find(stop, begin));
  return end;
}

// Start of the next secret value at or after |from|, or npos.
size_t NextValueStart(const std::string& lower, size_t from) {
  size_t best = std::string::npos;
  for (std::string_view key : kSecretKeys) {
    for (std::string_view assignment : kAssignments) {
      const std::string marker = std::string(key) + std::string(assignment);
      const size_t at = lower.find(marker, from);
      if (at != std::string::npos)
        best = std::min(best, at + marker.size());
    }
  }
  return best;
}

}  // namespace

std::string MaskSecret(const std::string& secret) {
  std::string masked;
  if (secret.size() >= kMinLengthToShowPrefix)
    masked = secret.substr(0, 2);
  return masked + "***(len=" + std::to_string(secret.size()) + ")";
}

std::string MaskUrlSecrets(const std::string& text) {
  const std::string lower = AsciiLower(text);
  std::string out;
  size_t copied = 0;
  size_t begin = NextValueStart(lower, 0);
  while (begin != std::string::npos) {
    const size_t end = ValueEnd(lower, begin);
    out += text.substr(copied, begin - copied);
    out += MaskSecret(text.substr(begin, end - begin));
    copied = end;
    begin = NextValueStart(lower, end);
  }
  out += text.substr(copied);
  return out;
}

}  // namespace tavri_util
