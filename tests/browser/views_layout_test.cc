// Panels in a window: the box layout's placement of children, and what the
// view delegates hear when views join and leave panels and windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/views/cef_panel.h"
#include "include/views/cef_window.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/recording_window_delegate.h"

namespace {

using test_support::RunUntil;

// Checks box layout arithmetic and view notifications with plain panels in a window of known size.
// Each panel gets a delegate that answers with a fixed preferred size and records its events and
// new bounds. The layout reads those sizes, and the tests compare the resulting rectangles with
// exact numbers. Layout results are awaited by running the loop, while parent, child and window
// events are checked directly after the call that causes them.
class RecordingPanelDelegate : public CefPanelDelegate {
 public:
  explicit RecordingPanelDelegate(CefSize preferred = CefSize())
      : preferred_(preferred) {}

  std::vector<std::string> events;
  std::vector<CefRect> layouts;

  CefSize GetPreferredSize(CefRefPtr<CefView> view) override {
    // The layout's only source for the panel's natural size. The default empty size suits tests
    // that look at events and not at bounds.
    return preferred_;
  }
  void OnParentViewChanged(CefRefPtr<CefView> view,
                           bool added,
                           CefRefPtr<CefView> parent) override {
    events.push_back(added ? "ParentAdded" : "ParentRemoved");
  }
  void OnChildViewChanged(CefRefPtr<CefView> view,
                          bool added,
                          CefRefPtr<CefView> child) override {
    events.push_back(added ? "ChildAdded" : "ChildRemoved");
  }
  void OnWindowChanged(CefRefPtr<CefView> view, bool added) override {
    events.push_back(added ? "WindowAdded" : "WindowRemoved");
  }
  void OnLayoutChanged(CefRefPtr<CefView> view,
                       const CefRect& new_bounds) override {
    layouts.push_back(new_bounds);
  }

 private:
  const CefSize preferred_;
  IMPLEMENT_REFCOUNTING(RecordingPanelDelegate);
};

class ViewsLayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::EnsureBrowserLayer());
    window_delegate_ = new test_support::RecordingWindowDelegate();
    window_delegate_->initial_bounds = CefRect(40, 40, 400, 300);
    // Without a frame the whole 400x300 is left for the children, which the exact rectangles in
    // the tests depend on.
    window_delegate_->frameless = true;
    window_ = CefWindow::CreateTopLevelWindow(window_delegate_);
    ASSERT_TRUE(window_);
  }
  void TearDown() override {
    if (window_)
      window_->Close();
  }

  CefRefPtr<test_support::RecordingWindowDelegate> window_delegate_;
  CefRefPtr<CefWindow> window_;
};

TEST_F(ViewsLayoutTest, FixedChildKeepsItsWidthAndFlexChildFillsTheRest) {
  CefBoxLayoutSettings settings;
  settings.horizontal = true;
  CefRefPtr<CefBoxLayout> layout = window_->SetToBoxLayout(settings);
  ASSERT_TRUE(layout && layout->IsValid());
  CefRefPtr<RecordingPanelDelegate> fixed_delegate =
      new RecordingPanelDelegate(CefSize(100, 30));
  CefRefPtr<RecordingPanelDelegate> flex_delegate =
      new RecordingPanelDelegate(CefSize(10, 10));
  CefRefPtr<CefPanel> fixed = CefPanel::CreatePanel(fixed_delegate);
  CefRefPtr<CefPanel> flexible = CefPanel::CreatePanel(flex_delegate);
  window_->AddChildView(fixed);
  window_->AddChildView(flexible);
  // Flex 1 on one child alone gives it all the width left over: 400 - 100 = 300. Its own preferred
  // width of 10 does not show.
  layout->SetFlexForView(flexible, 1);
  window_->Show();

  ASSERT_TRUE(RunUntil(
      [&] { return flexible->GetBounds() == CefRect(100, 0, 300, 300); }));
  // The height is 300 and not the preferred 30, because the layout stretches children across its
  // other axis by default.
  EXPECT_EQ(fixed->GetBounds(), CefRect(0, 0, 100, 300));
  EXPECT_EQ(flex_delegate->layouts.back(), CefRect(100, 0, 300, 300));
  CefPoint origin;
  // Converts in place: the panel's own (0, 0) turns into its position in the window.
  ASSERT_TRUE(flexible->ConvertPointToWindow(origin));
  EXPECT_EQ(origin, CefPoint(100, 0));

  // A wider window goes to the flexible child only.
  window_->SetSize(CefSize(600, 300));
  // The fixed child keeps its 100, so the other gets 600 - 100 = 500.
  ASSERT_TRUE(RunUntil(
      [&] { return flexible->GetBounds() == CefRect(100, 0, 500, 300); }));
  EXPECT_EQ(fixed->GetBounds().width, 100);

  // Without flex, both keep their preferred width, at the start.
  layout->ClearFlexForView(flexible);
  // The panel still starts at 100, right after the fixed one, and shrinks to its preferred width
  // of 10. The height stays stretched.
  ASSERT_TRUE(RunUntil(
      [&] { return flexible->GetBounds() == CefRect(100, 0, 10, 300); }));

  // A new layout makes the old one invalid.
  window_->SetToBoxLayout(CefBoxLayoutSettings());
  EXPECT_FALSE(layout->IsValid());
}

TEST_F(ViewsLayoutTest, HiddenChildrenTakeNoSpace) {
  CefBoxLayoutSettings settings;
  settings.horizontal = false;
  settings.between_child_spacing = 4;
  window_->SetToBoxLayout(settings);
  CefRefPtr<CefPanel> top =
      CefPanel::CreatePanel(new RecordingPanelDelegate(CefSize(50, 40)));
  CefRefPtr<CefPanel> middle =
      CefPanel::CreatePanel(new RecordingPanelDelegate(CefSize(50, 40)));
  CefRefPtr<CefPanel> bottom =
      CefPanel::CreatePanel(new RecordingPanelDelegate(CefSize(50, 40)));
  window_->AddChildView(top);
  window_->AddChildView(middle);
  window_->AddChildView(bottom);
  // Hidden before the window is shown, so the first layout already leaves it out.
  middle->SetVisible(false);
  window_->Show();
  // The top panel ends at 40 and one gap of 4 follows, so the bottom one starts at 44. If the
  // hidden panel counted, it would start at 88.
  ASSERT_TRUE(
      RunUntil([&] { return bottom->GetBounds() == CefRect(0, 44, 400, 40); }));
  EXPECT_EQ(top->GetBounds(), CefRect(0, 0, 400, 40));
  EXPECT_FALSE(middle->IsDrawn());
  EXPECT_TRUE(top->IsDrawn());
}

TEST_F(ViewsLayoutTest, DelegatesHearParentChildAndWindowChanges) {
  CefRefPtr<RecordingPanelDelegate> outer_delegate =
      new RecordingPanelDelegate();
  CefRefPtr<RecordingPanelDelegate> inner_delegate =
      new RecordingPanelDelegate();
  CefRefPtr<CefPanel> outer = CefPanel::CreatePanel(outer_delegate);
  CefRefPtr<CefPanel> inner = CefPanel::CreatePanel(inner_delegate);
  // Lets the window find this panel by number below, although it is a grandchild and not a direct
  // child.
  inner->SetID(7);

  // Outside a window: no window change.
  outer->AddChildView(inner);
  // The events must be there as soon as the call returns, as no loop runs in between. The child
  // hears of its parent and the parent of its child.
  EXPECT_EQ(inner_delegate->events, (std::vector<std::string>{"ParentAdded"}));
  EXPECT_EQ(outer_delegate->events, (std::vector<std::string>{"ChildAdded"}));
  EXPECT_FALSE(inner->GetWindow());

  // Joining the window reaches the whole subtree.
  window_->AddChildView(outer);
  EXPECT_EQ(inner_delegate->events,
            (std::vector<std::string>{"ParentAdded", "WindowAdded"}));
  EXPECT_TRUE(inner->GetWindow()->IsSame(window_));
  EXPECT_TRUE(window_->GetViewForID(7)->IsSame(inner));
  EXPECT_TRUE(inner->GetParentView()->IsSame(outer));
  EXPECT_EQ(window_->GetChildViewCount(), 1u);
  EXPECT_TRUE(window_->GetChildViewAt(0)->IsSame(outer));
  // An index past the last child gives null.
  EXPECT_FALSE(window_->GetChildViewAt(1));

  window_->RemoveChildView(outer);
  // Removing the outer panel takes the inner one out of the window too, while the two stay
  // attached to each other. Only the last event is compared.
  EXPECT_EQ(inner_delegate->events.back(), "WindowRemoved");
  EXPECT_EQ(window_->GetChildViewCount(), 0u);
  EXPECT_FALSE(outer->GetParentView());
  EXPECT_FALSE(inner->GetWindow());

  // The test's own reference keeps the removed panel usable, so its colour can still be set and
  // read.
  outer->SetBackgroundColor(0xFF2050C0);
  EXPECT_EQ(outer->GetBackgroundColor(), 0xFF2050C0u);
}

}  // namespace
