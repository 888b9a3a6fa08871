// CSS text for what the window framework styles through the toolkit's CSS:
// colours and font lists. Names from callers are reduced to a safe
// character set, so they cannot break out of a declaration.
//
// Threading: pure functions; any thread.
#ifndef PLATFORM_SRC_VIEWS_CSS_TEXT_H_
#define PLATFORM_SRC_VIEWS_CSS_TEXT_H_

#include <string>

#include "include/cef_types_geometry.h"

namespace platform::views {

// "rgba(r,g,b,a)" of an 0xAARRGGBB colour.
std::string ColorToCss(cef_color_t color);

// Declarations for a font list "<families>, [styles] <size>px", e.g.
// "Arial, 12px" → font-family: "Arial"; font-size: 12px; Empty when the
// text has no size.
std::string FontListToCss(const std::string& font_list);

}  // namespace platform::views

#endif  // PLATFORM_SRC_VIEWS_CSS_TEXT_H_
