#include "util/secret_mask.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "util/ascii_lower.h"

namespace tavri_util {
namespace {

// Below this length even two characters are a large share of the secret.
constexpr size_t kMinLengthToShowPrefix = 8;
// What MaskSecret leaves; a text that holds it is masked already.
constexpr std::string_view kMaskMark = "***(len=";

// Keys match anywhere in a parameter name: "auth_token" ends in "token",
// "loginPwd" in "pwd", "client_secret" in "secret".
constexpr std::array<std::string_view, 6> kSecretKeys = {
    "token", "sid", "pwd", "passwd", "password", "secret"};
constexpr std::array<std::string_view, 2> kAssignments = {"=", "%3d"};
// A value ends at the next parameter, pair or fragment, plain or encoded.
constexpr std::array<std::string_view, 7> kValueEnds = {
    "&", ";", "#", "%26", "%3b", "%23", " "};

// "scheme://", plain or percent-encoded (a link's target inside a link).
constexpr std::array<std::string_view, 2> kSchemeEnds = {"://", "%3a%2f%2f"};
// Where an address's authority ends. "&", ";" and "," may appear in a
// password, so they do not end it: masking too much is harmless.
constexpr std::array<std::string_view, 13> kAuthorityEnds = {
    "/", "?", "#", " ", "\t", "\r", "\n", "\"", "'", "<", ">", "%2f", "%3f"};
constexpr std::array<std::string_view, 2> kUserInfoEnds = {"@", "%40"};

struct Span {
  size_t begin;
  size_t end;
};

template <size_t N>
size_t FirstOf(const std::string& lower,
               const std::array<std::string_view, N>& stops,
               size_t from) {
  size_t end = lower.size();
  for (std::string_view stop : stops)
    end = std::min(end, lower.find(stop, from));
  return end;
}

// Start of the next credential parameter's value at or after |from|, or
// npos.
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

void AddParameterValues(const std::string& lower, std::vector<Span>& spans) {
  for (size_t begin = NextValueStart(lower, 0); begin != std::string::npos;) {
    const size_t end = FirstOf(lower, kValueEnds, begin);
    spans.push_back({begin, end});
    begin = NextValueStart(lower, end);
  }
}

// The user-info of every address: what lies before the last "@" of the
// authority.
void AddUserInfos(const std::string& lower, std::vector<Span>& spans) {
  for (std::string_view scheme_end : kSchemeEnds) {
    for (size_t at = lower.find(scheme_end); at != std::string::npos;
         at = lower.find(scheme_end, at + 1)) {
      const size_t begin = at + scheme_end.size();
      const size_t end = FirstOf(lower, kAuthorityEnds, begin);
      const std::string_view authority(lower.data() + begin, end - begin);
      size_t info_end = std::string_view::npos;
      for (std::string_view mark : kUserInfoEnds) {
        const size_t found = authority.rfind(mark);
        if (found != std::string_view::npos &&
            (info_end == std::string_view::npos || found > info_end)) {
          info_end = found;
        }
      }
      if (info_end != std::string_view::npos && info_end > 0)
        spans.push_back({begin, begin + info_end});
    }
  }
}

}  // namespace

std::string MaskSecret(const std::string& secret) {
  std::string masked;
  if (secret.size() >= kMinLengthToShowPrefix)
    masked = secret.substr(0, 2);
  return masked + std::string(kMaskMark) + std::to_string(secret.size()) + ")";
}

std::string MaskUrlSecrets(const std::string& text) {
  const std::string lower = AsciiLower(text);
  std::vector<Span> spans;
  AddParameterValues(lower, spans);
  AddUserInfos(lower, spans);
  if (spans.empty())
    return text;
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.begin < b.begin; });
  // Overlapping spans (a password-like key inside a user-info) are masked
  // as one.
  std::vector<Span> merged;
  for (const Span& span : spans) {
    if (!merged.empty() && span.begin <= merged.back().end)
      merged.back().end = std::max(merged.back().end, span.end);
    else
      merged.push_back(span);
  }
  std::string out;
  size_t copied = 0;
  for (const Span& span : merged) {
    out.append(text, copied, span.begin - copied);
    const std::string secret = text.substr(span.begin, span.end - span.begin);
    out += secret.find(kMaskMark) == std::string::npos ? MaskSecret(secret)
                                                       : secret;
    copied = span.end;
  }
  out.append(text, copied);
  return out;
}

}  // namespace tavri_util
