// The arithmetic of box layouts: flex, alignment, insets and spacing.
#include "src/views/box_layout_math.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::views::BoxChild;
using platform::views::ComputeBoxLayout;
using platform::views::ComputeBoxSize;

CefBoxLayoutSettings Row() {
  CefBoxLayoutSettings settings;
  settings.horizontal = true;
  return settings;
}

TEST(BoxLayoutMathTest, FlexSharesTheSpaceLeftOver) {
  // All rows share a width of 400. With a fixed 100 and a flexible 10, the 290 left over goes to
  // the flexible child, making 300. Weights 1:3 split 400 into 100 and 300. Three equal weights
  // cannot divide 400 evenly, so the last child takes the odd pixel. Preferred widths of 300 and
  // 200 are 100 too many, and the flexible child gives up all of it, ending at 100, still above
  // its minimum of 50.
  struct Case {
    const char* name;
    std::vector<BoxChild> children;
    std::vector<int> widths;
  } cases[] = {
      {"fixed and flex", {{{100, 20}, {}, 0}, {{10, 20}, {}, 1}}, {100, 300}},
      {"two flexes 1:3", {{{0, 20}, {}, 1}, {{0, 20}, {}, 3}}, {100, 300}},
      {"rounding adds up",
       {{{0, 1}, {}, 1}, {{0, 1}, {}, 1}, {{0, 1}, {}, 1}},
       {133, 133, 134}},
      {"shortfall from flex, not below minimum",
       {{{300, 20}, {}, 0}, {{200, 20}, {50, 0}, 1}},
       {300, 100}},
      {"no flex keeps preferred",
       {{{50, 20}, {}, 0}, {{60, 20}, {}, 0}},
       {50, 60}},
  };
  for (const Case& c : cases) {
    const std::vector<CefRect> placed =
        ComputeBoxLayout(Row(), CefRect(0, 0, 400, 30), c.children);
    ASSERT_EQ(placed.size(), c.widths.size()) << c.name;
    // Running sum of the widths so far: each child must start exactly where the one before it
    // ended, without gap or overlap.
    int x = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i].width, c.widths[i]) << c.name << " #" << i;
      EXPECT_EQ(placed[i].x, x) << c.name << " #" << i;
      // Stretched across by default.
      EXPECT_EQ(placed[i].height, 30) << c.name;
      x += placed[i].width;
    }
  }
}

TEST(BoxLayoutMathTest, AlignmentInsetsAndSpacing) {
  CefBoxLayoutSettings settings;
  settings.horizontal = false;
  // The insets are top, left, bottom, right, so 120 x 110 loses 20 in width and 10 in height.
  settings.inside_border_insets = CefInsets(5, 10, 5, 10);
  settings.between_child_spacing = 4;
  settings.main_axis_alignment = CEF_AXIS_ALIGNMENT_CENTER;
  settings.cross_axis_alignment = CEF_AXIS_ALIGNMENT_END;
  const std::vector<BoxChild> children = {{{20, 10}, {}, 0}, {{30, 20}, {}, 0}};
  const std::vector<CefRect> placed =
      ComputeBoxLayout(settings, CefRect(100, 200, 120, 110), children);
  // Inner area 100 x 100 at (110, 205); the column is 34 high, centred.
  ASSERT_EQ(placed.size(), 2u);
  // The column's height is 10 + 4 + 20 = 34, which leaves (100 - 34) / 2 = 33 above it. Alignment
  // to the end puts a 20 wide child at 100 - 20 = 80.
  EXPECT_EQ(placed[0], CefRect(110 + 80, 205 + 33, 20, 10));
  // The 14 is the first child's height of 10 plus the spacing of 4.
  EXPECT_EQ(placed[1], CefRect(110 + 70, 205 + 33 + 14, 30, 20));

  settings.main_axis_alignment = CEF_AXIS_ALIGNMENT_END;
  settings.cross_axis_alignment = CEF_AXIS_ALIGNMENT_CENTER;
  const std::vector<CefRect> at_end =
      ComputeBoxLayout(settings, CefRect(0, 0, 120, 110), children);
  // With the axes' alignments swapped, the last child touches the bottom of the inner area, and
  // its 30 of width is centred by (100 - 30) / 2 = 35.
  EXPECT_EQ(at_end[1], CefRect(10 + 35, 5 + 100 - 20, 30, 20));
}

TEST(BoxLayoutMathTest, PreferredAndMinimumSizeOfTheBox) {
  CefBoxLayoutSettings settings = Row();
  // Unequal on each side, so that a mixed-up side shows: left and right add 2 + 4 = 6 to the
  // width, top and bottom 1 + 3 = 4 to the height.
  settings.inside_border_insets = CefInsets(1, 2, 3, 4);
  settings.between_child_spacing = 5;
  // Larger than the tallest child (30), so the height comes from this value and not from the
  // children.
  settings.minimum_cross_axis_size = 40;
  const std::vector<BoxChild> children = {{{100, 30}, {}, 0},
                                          {{200, 20}, {10, 5}, 1}};
  // The first child has no flex and keeps its 100 in both sizes, although its minimum is left at
  // zero.
  EXPECT_EQ(ComputeBoxSize(settings, children, false),
            CefSize(100 + 5 + 200 + 6, 40 + 4));
  // The flexible child may shrink to its minimum.
  EXPECT_EQ(ComputeBoxSize(settings, children, true),
            CefSize(100 + 5 + 10 + 6, 40 + 4));
  // Without children no spacing is counted; the insets and the minimum cross size remain, 40 + 4 =
  // 44.
  EXPECT_EQ(ComputeBoxSize(settings, {}, false), CefSize(6, 44));
  EXPECT_TRUE(ComputeBoxLayout(settings, CefRect(0, 0, 10, 10), {}).empty());
}

}  // namespace
