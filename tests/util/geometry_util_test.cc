/*
 * Checks how a window's rectangle is resized and moved, in place, to fit a display.
 */
#include "util/geometry_util.h"

#include <gtest/gtest.h>

namespace client {
namespace {

TEST(ConstrainWindowBoundsTest, KeepsTheWindowOnTheDisplay) {
  struct Case {
    const char* name;
    CefRect display;
    CefRect window;
    CefRect expected;
  };
  // Size is settled before position. In the first row the height 50 grows to the floor of 100,
  // then x becomes 1440 - 800 = 640 and y rises to 0. On the 80 by 60 display the floor of 100
  // does not fit, so the window overhangs at the left and top: 80 - 100 = -20 and 60 - 100 = -40.
  const Case kCases[] = {
      {"moved down and back from the right edge, grown to the floor",
       {0, 0, 1440, 900},
       {1400, -50, 800, 50},
       {640, 0, 800, 100}},
      {"already inside stays",
       {0, 0, 1440, 900},
       {100, 100, 800, 600},
       {100, 100, 800, 600}},
      {"larger than the display shrinks to it",
       {0, 0, 1440, 900},
       {-10, -10, 2000, 1200},
       {0, 0, 1440, 900}},
      {"touching the right edge moves back",
       {0, 0, 1440, 900},
       {640, 0, 800, 600},
       {640, 0, 800, 600}},
      {"a second display to the right",
       {1440, 0, 1920, 1080},
       {0, 500, 800, 600},
       {1440, 480, 800, 600}},
      {"the floor wins over a tiny display",
       {0, 0, 80, 60},
       {0, 0, 50, 50},
       {-20, -40, 100, 100}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CefRect window = c.window;
    ConstrainWindowBounds(c.display, window);
    EXPECT_EQ(window, c.expected);
  }
}

}  // namespace
}  // namespace client
