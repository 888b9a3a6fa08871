/*
 * Reduces addresses to origins and compares them as whole strings, so another scheme, port or
 * subdomain is another origin. The trusted list is built anew for each check, from the settings
 * and the start page as they are at that moment.
 */
#include "bridge/trusted_origin.h"

#include <algorithm>
#include <utility>

#include "context/main_context.h"
#include "include/cef_command_line.h"
#include "include/cef_parser.h"
#include "util/app_settings.h"
#include "util/resource_util.h"

namespace client {
namespace {

constexpr char kUrlSwitch[] = "url";

// The start page the main context chose, from local sources only: the
// "url" switch, the stored domain configuration, the built-in template.
// Before the context exists, the switch alone.
std::string StartPageOrigin() {
  // Once the context exists its main URL alone decides; the switch is not a fallback, even when
  // that URL gives no origin.
  if (MainContext* context = MainContext::Get())
    return OriginOf(context->GetMainURL());
  CefRefPtr<CefCommandLine> command_line =
      CefCommandLine::GetGlobalCommandLine();
  if (!command_line || !command_line->HasSwitch(kUrlSwitch))
    return std::string();
  return OriginOf(command_line->GetSwitchValue(kUrlSwitch).ToString());
}

}  // namespace

std::string OriginOf(const std::string& url) {
  CefURLParts parts;
  if (!CefParseURL(url, parts) || parts.host.empty())
    return std::string();
  std::string origin = parts.origin.ToString();
  if (!origin.empty() && origin.back() == '/')
    origin.pop_back();
  return origin;
}

std::vector<std::string> TrustedOrigins() {
  std::vector<std::string> origins = {OriginOf(kInternalPagesOrigin)};
  for (const std::string& url : AppSettings::Get()->ServiceOriginUrls()) {
    std::string origin = OriginOf(url);
    if (!origin.empty())
      origins.push_back(std::move(origin));
  }
  std::string start_origin = StartPageOrigin();
  // A start page on an origin already listed adds no second entry, and one without a host adds
  // none.
  if (!start_origin.empty() && std::find(origins.begin(), origins.end(),
                                         start_origin) == origins.end()) {
    origins.push_back(std::move(start_origin));
  }
  return origins;
}

bool IsTrustedOrigin(const std::string& url) {
  const std::string origin = OriginOf(url);
  // An address without a host is refused before the list is looked at.
  if (origin.empty())
    return false;
  const std::vector<std::string> trusted = TrustedOrigins();
  return std::find(trusted.begin(), trusted.end(), origin) != trusted.end();
}

}  // namespace client
