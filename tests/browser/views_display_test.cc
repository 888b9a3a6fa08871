// The displays of the desktop as the window framework reports them: the
// test display is one 1600x1200 screen at scale 1.
#include <gtest/gtest.h>

#include <vector>

#include "include/views/cef_display.h"
#include "tests/support/browser_test_env.h"

namespace {

// Compares the ways of asking for a display: the full list, the count, the primary one, and
// lookups by point and by rectangle. With a single screen, each of them has to lead to the same
// identifier.
TEST(ViewsDisplayTest, ListsTheTestScreen) {
  ASSERT_TRUE(test_support::EnsureBrowserLayer());
  std::vector<CefRefPtr<CefDisplay>> displays;
  CefDisplay::GetAllDisplays(displays);
  // Must stop the test on failure, because the first element is read below.
  ASSERT_EQ(displays.size(), 1u);
  EXPECT_EQ(CefDisplay::GetDisplayCount(), 1u);
  CefRefPtr<CefDisplay> primary = CefDisplay::GetPrimaryDisplay();
  ASSERT_TRUE(primary);
  EXPECT_EQ(primary->GetBounds(), CefRect(0, 0, 1600, 1200));
  EXPECT_FLOAT_EQ(primary->GetDeviceScaleFactor(), 1.0f);
  EXPECT_EQ(primary->GetRotation(), 0);
  const CefRect work = primary->GetWorkArea();
  EXPECT_GT(work.width, 0);
  EXPECT_LE(work.width, 1600);
  EXPECT_LE(work.height, 1200);

  // The same monitor keeps its identifier.
  EXPECT_EQ(displays[0]->GetID(), primary->GetID());
  EXPECT_EQ(CefDisplay::GetPrimaryDisplay()->GetID(), primary->GetID());
  struct {
    // The second point lies far outside the screen, and the lookup must still give the nearest
    // display, not null.
    CefPoint point;
  } points[] = {
      {CefPoint(10, 10)}, {CefPoint(-500, 3000)}, {CefPoint(1599, 0)}};
  for (const auto& p : points) {
    CefRefPtr<CefDisplay> nearest =
        CefDisplay::GetDisplayNearestPoint(p.point, false);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->GetID(), primary->GetID());
  }
  // Only the 100x100 corner from (1500, 1100) to the screen's edge overlaps; the rest hangs
  // outside.
  CefRefPtr<CefDisplay> matching = CefDisplay::GetDisplayMatchingBounds(
      CefRect(1500, 1100, 400, 400), false);
  ASSERT_TRUE(matching);
  EXPECT_EQ(matching->GetID(), primary->GetID());
}

}  // namespace
