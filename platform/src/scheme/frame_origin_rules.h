// The engine's content rules that keep a scheme to frames of some origins:
// every request of the scheme is blocked, then let through again when the
// frame that makes it shows a document of one of the origins. The engine
// applies them to every load a frame makes (documents, scripts, styles,
// images, fonts, media, fetch and XHR) before it looks in its caches; a
// load without a frame (a service worker's) stays blocked.
//
// Threading: any thread.
#ifndef PLATFORM_SRC_SCHEME_FRAME_ORIGIN_RULES_H_
#define PLATFORM_SRC_SCHEME_FRAME_ORIGIN_RULES_H_

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// |text| with every character that the rules' patterns give a meaning
// escaped, so that the pattern matches exactly |text|.
std::string EscapeRulePattern(std::string_view text);

// The rules, as the JSON text the engine compiles, for |scheme| and the
// origins |origins| ("scheme://host[:port]" as UrlOrigin gives them; the
// internal pages' origin "http://tests" matches their engine address).
std::string FrameOriginRules(const std::string& scheme,
                             const std::vector<std::string>& origins);

}  // namespace platform

#endif  // PLATFORM_SRC_SCHEME_FRAME_ORIGIN_RULES_H_
