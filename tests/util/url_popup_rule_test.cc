/*
 * Runs UrlUsesCefAsPopup over a table of addresses: letter case and position do not matter, but
 * the marker must stand there literally with the value 1, so 0, no value, an equals sign escaped
 * as %3D and an empty address all give false.
 */
#include "util/url_popup_rule.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(UrlUsesCefAsPopupTest, FindsTheMarkerInAnyLetterCase) {
  struct Case {
    std::string url;
    bool expected;
  } cases[] = {
      {"https://h.example.com/p?usescefaspopup=1", true},
      {"https://h.example.com/p?a=b&UsesCefAsPopup=1&c=d", true},
      {"https://h.example.com/p?USESCEFASPOPUP=1", true},
      // Anywhere in the address, as the marker is looked for as text.
      {"https://h.example.com/usescefaspopup=1/page", true},
      {"https://h.example.com/p?usescefaspopup=0", false},
      {"https://h.example.com/p?usescefaspopup=", false},
      {"https://h.example.com/p?usescefaspopup%3D1", false},
      {"https://h.example.com/p", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tavri_util::UrlUsesCefAsPopup(c.url), c.expected) << c.url;
}

}  // namespace
