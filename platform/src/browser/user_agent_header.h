// The user agent the engine is given. WebKit accepts only a well-formed
// User-Agent header value (products "name/version" and comments "(...)",
// separated by blanks) and otherwise keeps its own default; a client string
// with blanks around its slashes is not one. The engine then gets the
// nearest well-formed form (what page scripts see as navigator.userAgent),
// and the web-process extension puts the exact string on the requests.
//
// Threading: any thread.
#ifndef PLATFORM_SRC_BROWSER_USER_AGENT_HEADER_H_
#define PLATFORM_SRC_BROWSER_USER_AGENT_HEADER_H_

#include <string>
#include <string_view>

namespace platform {

// Whether |value| is a User-Agent header value by RFC 9110:
// product *( RWS ( product / comment ) ).
bool IsValidUserAgentHeader(std::string_view value);

// |user_agent| when it is valid; else the text with the blanks around each
// "/" removed when that is valid; else empty (the engine's default).
std::string EngineUserAgent(const std::string& user_agent);

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_USER_AGENT_HEADER_H_
