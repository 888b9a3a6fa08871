#include "util/url_popup_rule.h"

#include "util/ascii_lower.h"

namespace tavri_util {

bool UrlUsesCefAsPopup(const std::string& url) {
  return AsciiLower(url).find("usescefaspopup=1") != std::string::npos;
}

}  // namespace tavri_util
