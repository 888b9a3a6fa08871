#include "src/browser/scheme_registrar_impl.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "src/scheme/scheme_setup.h"

namespace platform {
namespace {

// Schemes the engine serves itself; an application cannot take them over.
constexpr std::array<std::string_view, 9> kBuiltIn = {
    "http", "https", "file", "data",      "about",
    "blob", "ws",    "wss",  "javascript"};

// RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), kept lower case
// since the engine compares schemes case-insensitively.
bool IsValidSchemeName(const std::string& name) {
  if (name.empty() || !g_ascii_islower(name[0]))
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return g_ascii_islower(c) || g_ascii_isdigit(c) || c == '+' || c == '-' ||
           c == '.';
  });
}

}  // namespace

bool SchemeRegistrarImpl::AddCustomScheme(const CefString& scheme_name,
                                          int options) {
  const std::string name = scheme_name.ToString();
  if (!IsValidSchemeName(name) || name == kInternalScheme)
    return false;
  if (std::find(kBuiltIn.begin(), kBuiltIn.end(), name) != kBuiltIn.end())
    return false;
  const bool known =
      std::any_of(schemes_.begin(), schemes_.end(),
                  [&name](const auto& entry) { return entry.first == name; });
  if (known)
    return false;
  schemes_.emplace_back(name, options);
  return true;
}

}  // namespace platform
