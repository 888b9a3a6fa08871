/*
 * Decides whether a URL belongs to an origin the client trusts: the internal pages, the services
 * in the settings, or the page named on the command line. Each side of a comparison is first
 * reduced by OriginOf, so paths and queries play no part. Settings and command line are read anew
 * when a check needs them.
 */
#include "handler/trusted_origin.h"

#include "context/main_context.h"
#include "handler/resource_manager_setup.h"
#include "include/cef_command_line.h"
#include "include/cef_parser.h"
#include "util/app_settings.h"

namespace client {
namespace {

constexpr char kUrlSwitch[] = "url";

bool IsServiceOrigin(const std::string& origin) {
  for (const std::string& url : AppSettings::Get()->ServiceOriginUrls()) {
    if (OriginOf(url) == origin)
      return true;
  }
  return false;
}

// The command line the process runs with: the main context's once it
// exists.
CefRefPtr<CefCommandLine> ProcessCommandLine() {
  if (MainContext* context = MainContext::Get())
    return context->GetCommandLine();
  return CefCommandLine::GetGlobalCommandLine();
}

std::string StartPageOrigin() {
  CefRefPtr<CefCommandLine> command_line = ProcessCommandLine();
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
  // The parsed origin may end in a slash; dropping it gives each origin one spelling to compare.
  if (!origin.empty() && origin.back() == '/')
    origin.pop_back();
  return origin;
}

bool IsTrustedOrigin(const std::string& url) {
  const std::string origin = OriginOf(url);
  // An unparsable URL must stop here: its empty origin would otherwise equal that of an unparsable
  // service URL.
  if (origin.empty())
    return false;
  if (origin == OriginOf(kInternalPagesOrigin) || IsServiceOrigin(origin))
    return true;
  const std::string start_origin = StartPageOrigin();
  return !start_origin.empty() && origin == start_origin;
}

}  // namespace client
