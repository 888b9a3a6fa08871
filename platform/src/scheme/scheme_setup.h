// Installs the URL schemes the browser layer serves natively into the web
// context: the internal scheme behind "http://tests/" pages and every
// custom scheme the application registered.
//
// Threading: UI thread, during CefInitialize.
#ifndef PLATFORM_SRC_SCHEME_SCHEME_SETUP_H_
#define PLATFORM_SRC_SCHEME_SCHEME_SETUP_H_

#include <webkit2/webkit2.h>

#include <string>
#include <utility>
#include <vector>

namespace platform {

// The scheme that serves "http://tests/..." pages: the web process rewrites
// such requests to "<kInternalScheme>://tests/...", and the browser layer
// shows them as "http://tests/..." again.
inline constexpr char kInternalScheme[] = "solvenda-internal";
inline constexpr char kInternalPrefix[] = "solvenda-internal://tests/";
inline constexpr char kTestsPrefix[] = "http://tests/";

// "solvenda-internal://tests/x" → "http://tests/x"; other URLs unchanged.
std::string ToDisplayUrl(const std::string& url);
// "http://tests/x" → "solvenda-internal://tests/x"; other URLs unchanged.
std::string ToInternalUrl(const std::string& url);

void SetUpSchemes(WebKitWebContext* context,
                  const std::vector<std::pair<std::string, int>>& custom);

}  // namespace platform

#endif  // PLATFORM_SRC_SCHEME_SCHEME_SETUP_H_
