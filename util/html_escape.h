// Text placed into HTML pages the client builds itself.
//
// Threading: any thread.
#ifndef UTIL_HTML_ESCAPE_H_
#define UTIL_HTML_ESCAPE_H_

#include <string>

namespace tavri_util {

// |text| with & < > " ' as character references, so that it can stand in an
// attribute value or in element text without closing either.
std::string HtmlEscape(const std::string& text);

}  // namespace tavri_util

#endif  // UTIL_HTML_ESCAPE_H_
