#include "web_extension/core/request_rewriter.h"

namespace web_extension {
namespace {

constexpr std::string_view kTestsPrefix = "http://tests/";

// Scheme syntax of RFC 3986, lower case only (the web engine compares
// schemes in lower case): the name comes from another process and must not
// be able to change the shape of the URL it is put into.
bool IsValidScheme(std::string_view scheme) {
  if (scheme.empty() || scheme[0] < 'a' || scheme[0] > 'z')
    return false;
  for (char c : scheme) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '+' || c == '-' || c == '.';
    if (!ok)
      return false;
  }
  return true;
}

}  // namespace

RequestRewriter::RequestRewriter(std::string_view internal_scheme) {
  if (IsValidScheme(internal_scheme) && internal_scheme != "http")
    target_prefix_ = std::string(internal_scheme) + "://tests/";
}

std::optional<std::string> RequestRewriter::Rewrite(
    std::string_view url) const {
  if (target_prefix_.empty() || !url.starts_with(kTestsPrefix))
    return std::nullopt;
  std::string result = target_prefix_;
  result.append(url.substr(kTestsPrefix.size()));
  return result;
}

}  // namespace web_extension
