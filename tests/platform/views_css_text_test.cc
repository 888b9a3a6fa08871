// CSS text for colours and font lists of the window framework.
#include "src/views/css_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::views::ColorToCss;
using platform::views::FontListToCss;

// The colour is 0xAARRGGBB, and alpha becomes a fraction of 255 with three decimals: 0x80 is 128,
// and 128 / 255 gives 0.502.
TEST(ViewsCssTextTest, ColorsKeepTheirChannels) {
  EXPECT_EQ(ColorToCss(0xFF2050C0), "rgba(32,80,192,1.000)");
  EXPECT_EQ(ColorToCss(0x00000000), "rgba(0,0,0,0.000)");
  EXPECT_EQ(ColorToCss(0x80FFFFFF), "rgba(255,255,255,0.502)");
}

// The part after the last comma holds the styles and the size. Without a size in px there, the
// whole result is empty; an empty family name is skipped and the size still comes out.
TEST(ViewsCssTextTest, FontLists) {
  struct Case {
    const char* font_list;
    const char* css;
  } cases[] = {
      {"Arial, 12px", "font-family: \"Arial\"; font-size: 12px;"},
      {"Arial, Helvetica, Bold Italic 14px",
       "font-family: \"Arial\", \"Helvetica\"; font-size: 14px; "
       "font-weight: bold; font-style: italic;"},
      // Quotes and braces cannot leave the declaration.
      {"Ari\"al}; color: red, 10px",
       "font-family: \"Arial color red\"; font-size: 10px;"},
      {"Arial", ""},
      {"Arial, big", ""},
      {", 9px", "font-size: 9px;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FontListToCss(c.font_list), c.css) << c.font_list;
}

}  // namespace
