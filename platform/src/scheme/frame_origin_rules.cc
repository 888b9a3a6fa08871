#include "src/scheme/frame_origin_rules.h"

#include <nlohmann/json.hpp>

#include "src/scheme/scheme_setup.h"

namespace platform {
namespace {

constexpr std::string_view kPatternSpecials = "\\.*+?()[]{}|^$";

// The start of every address a frame of |origin| shows: the origin and the
// slash of its path, so that "http://a:1" does not also match
// "http://a:12/" or "http://a:1.evil/".
std::string FrameUrlPattern(const std::string& origin) {
  return "^" + EscapeRulePattern(ToInternalUrl(origin + "/"));
}

// The engine compiles only ASCII patterns, and shows every host of a frame's
// address in its ASCII form: a host in another script could never match.
bool IsAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80)
      return false;
  }
  return true;
}

}  // namespace

std::string EscapeRulePattern(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size() * 2);
  for (char c : text) {
    if (kPatternSpecials.find(c) != std::string_view::npos)
      escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string FrameOriginRules(const std::string& scheme,
                             const std::vector<std::string>& origins) {
  const std::string scheme_pattern = "^" + EscapeRulePattern(scheme) + ":";
  nlohmann::json rules = nlohmann::json::array();
  rules.push_back({{"trigger", {{"url-filter", scheme_pattern}}},
                   {"action", {{"type", "block"}}}});
  nlohmann::json frame_urls = nlohmann::json::array();
  for (const std::string& origin : origins) {
    if (!origin.empty() && IsAscii(origin))
      frame_urls.push_back(FrameUrlPattern(origin));
  }
  if (frame_urls.empty())
    return rules.dump();
  rules.push_back({{"trigger",
                    {{"url-filter", scheme_pattern},
                     {"if-frame-url", std::move(frame_urls)}}},
                   {"action", {{"type", "ignore-previous-rules"}}}});
  return rules.dump();
}

}  // namespace platform
