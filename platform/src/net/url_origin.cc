/*
 * Takes the origin from CEF's URL parser and strips one trailing slash, so the result ends with
 * the host or port.
 */
#include "src/net/url_origin.h"

#include "include/cef_parser.h"

namespace platform {

std::string UrlOrigin(const std::string& url) {
  CefURLParts parts;
  if (!CefParseURL(url, parts) || parts.host.empty())
    return std::string();
  std::string origin = parts.origin.ToString();
  if (!origin.empty() && origin.back() == '/')
    origin.pop_back();
  return origin;
}

}  // namespace platform
