/*
 * Registers one callback for the internal scheme and for the custom schemes that pass a filter;
 * each request that reaches it starts its own SchemeRequestJob. Scheme options become flags on the
 * context's security manager. The two URL functions swap the same pair of prefixes in opposite
 * directions.
 */
#include "src/scheme/scheme_setup.h"

#include <array>
#include <string_view>

#include "include/cef_scheme.h"
#include "src/scheme/scheme_request_job.h"

namespace platform {

namespace {

// Schemes the engine serves itself; an application cannot take them over.
constexpr std::array<std::string_view, 8> kEngineSchemes = {
    "about", "blob", "data", "file", "http", "https", "javascript", "ws"};

bool IsEngineScheme(std::string_view scheme) {
  for (std::string_view known : kEngineSchemes) {
    if (known == scheme)
      return true;
  }
  // The ninth engine scheme, tested here because the array holds eight.
  return scheme == "wss";
}

void OnSchemeRequest(WebKitURISchemeRequest* request, gpointer) {
  SchemeRequestJob::Start(request);
}

// Both prefixes must end in a slash, because the bare-origin case below cuts off their last
// character.
std::string ReplacePrefix(const std::string& url,
                          std::string_view from,
                          std::string_view to) {
  // A URL shorter than the prefix compares as different, so no length check is needed.
  if (url.compare(0, from.size(), from) == 0)
    return std::string(to) + url.substr(from.size());
  // The bare origin, without its slash.
  const std::string_view bare_from = from.substr(0, from.size() - 1);
  if (url == bare_from)
    return std::string(to.substr(0, to.size() - 1));
  return url;
}

// Standard and fetch-enabled need nothing here: the engine treats every
// registered scheme as a standard URL with a host, and fetch() works on it.
// CSP bypassing has no engine equivalent.
void ApplyOptions(WebKitSecurityManager* security,
                  const char* scheme,
                  int options) {
  // The options are independent bits, so one scheme can get several of these registrations.
  if (options & CEF_SCHEME_OPTION_SECURE)
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  if (options & CEF_SCHEME_OPTION_CORS_ENABLED)
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security,
                                                                scheme);
  if (options & CEF_SCHEME_OPTION_LOCAL)
    webkit_security_manager_register_uri_scheme_as_local(security, scheme);
  if (options & CEF_SCHEME_OPTION_DISPLAY_ISOLATED) {
    webkit_security_manager_register_uri_scheme_as_display_isolated(security,
                                                                    scheme);
  }
}

}  // namespace

std::string ToDisplayUrl(const std::string& url) {
  return ReplacePrefix(url, kInternalPrefix, kTestsPrefix);
}

std::string ToInternalUrl(const std::string& url) {
  return ReplacePrefix(url, kTestsPrefix, kInternalPrefix);
}

void SetUpSchemes(WebKitWebContext* context,
                  const std::vector<std::pair<std::string, int>>& custom) {
  WebKitSecurityManager* security =
      webkit_web_context_get_security_manager(context);
  webkit_web_context_register_uri_scheme(context, kInternalScheme,
                                         &OnSchemeRequest, nullptr, nullptr);
  ApplyOptions(security, kInternalScheme,
               CEF_SCHEME_OPTION_SECURE | CEF_SCHEME_OPTION_CORS_ENABLED);
  for (const auto& [scheme, options] : custom) {
    // A skipped entry is neither registered nor given options, and the loop goes on with the rest.
    // The internal scheme is excluded because it was registered above with fixed options.
    if (scheme.empty() || scheme == kInternalScheme || IsEngineScheme(scheme))
      continue;
    webkit_web_context_register_uri_scheme(context, scheme.c_str(),
                                           &OnSchemeRequest, nullptr, nullptr);
    ApplyOptions(security, scheme.c_str(), options);
  }
}

}  // namespace platform
