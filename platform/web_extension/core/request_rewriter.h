// Decides the URL a request of the page really goes to: "http://tests/..."
// pages are served by the browser's internal scheme, so every such request
// (main frame, sub-frames, sub-resources, fetch) is sent as
// "<internal scheme>://tests/..." instead. Every other URL stays as it is.
//
// Threading: any thread; the rewriter is immutable.
#ifndef PLATFORM_WEB_EXTENSION_CORE_REQUEST_REWRITER_H_
#define PLATFORM_WEB_EXTENSION_CORE_REQUEST_REWRITER_H_

#include <optional>
#include <string>
#include <string_view>

namespace web_extension {

class RequestRewriter {
 public:
  // An empty or malformed |internal_scheme| rewrites nothing.
  explicit RequestRewriter(std::string_view internal_scheme);

  // The URL to send instead of |url|; empty when |url| stays.
  std::optional<std::string> Rewrite(std::string_view url) const;

 private:
  // "<scheme>://tests/", or empty when nothing is rewritten.
  std::string target_prefix_;
};

}  // namespace web_extension

#endif  // PLATFORM_WEB_EXTENSION_CORE_REQUEST_REWRITER_H_
