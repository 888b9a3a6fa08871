// Whether a page address asks to be opened in a popup window of the client
// rather than in the main frame.
//
// Threading: any thread.
#ifndef UTIL_URL_POPUP_RULE_H_
#define UTIL_URL_POPUP_RULE_H_

#include <string>

namespace tavri_util {

// True when |url|, with its ASCII letters lower-cased, contains
// "usescefaspopup=1".
bool UrlUsesCefAsPopup(const std::string& url);

}  // namespace tavri_util

#endif  // UTIL_URL_POPUP_RULE_H_
