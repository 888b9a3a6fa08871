// The window theme derived from a background colour.
#include <gtest/gtest.h>

#include "windows/views_style.h"

namespace client::views_style {
namespace {

TEST(ViewsStyleTest, HoverMovesTowardsTheMiddleAndTextIsTheInverse) {
  const struct {
    cef_color_t background;
    cef_color_t hover;
    cef_color_t text;
  } cases[] = {
      {0xFFFF0000, 0xFFB44B4B, 0xFF00FFFF},  // red
      {0xFF0000FF, 0xFF4B4BB4, 0xFFFFFF00},  // blue
      {0xFF000000, 0xFF4B4B4B, 0xFFFFFFFF},  // black
      {0xFFFFFFFF, 0xFFB4B4B4, 0xFF000000},  // white
      // 126 is below the middle, 127 is not.
      {0xFF7E7F80, 0xFFC93435, 0xFF81807F},
      // The text is opaque whatever the background's alpha.
      {0x80102030, 0x805B6B7B, 0xFFEFDFCF},
  };
  for (const auto& c : cases) {
    const Colors colors = DeriveColors(c.background);
    EXPECT_EQ(colors.background, c.background) << std::hex << c.background;
    EXPECT_EQ(colors.hover, c.hover) << std::hex << c.background;
    EXPECT_EQ(colors.text, c.text) << std::hex << c.background;
  }
}

}  // namespace
}  // namespace client::views_style
