// A top-level window of the window framework: the order of its delegate's
// callbacks from creation to destruction, full screen, closing (allowed and
// refused), resize abilities and moving or resizing it by its content.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "include/views/cef_views_testing.h"
#include "include/views/cef_window.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/recording_window_delegate.h"

namespace {

using test_support::RecordingWindowDelegate;
using test_support::RunUntil;

// Gives the position of the first match, or events.size() when the event is absent. In an "earlier
// than" check, a missing left-hand event therefore fails as long as the right-hand one was
// recorded.
size_t IndexOf(const std::vector<std::string>& events,
               const std::string& event) {
  return std::find(events.begin(), events.end(), event) - events.begin();
}

class ViewsWindowTest : public testing::Test {
 protected:
  // The bounds are set on the delegate before any window exists because creation asks for them.
  // Tests likewise set flags such as frameless before creating the window.
  void SetUp() override {
    ASSERT_TRUE(test_support::EnsureBrowserLayer());
    delegate_ = new RecordingWindowDelegate();
    delegate_->initial_bounds = CefRect(60, 70, 400, 300);
  }
  void TearDown() override {
    // Observers installed by the tests capture a local vector by reference, and that vector is
    // gone once the test body ends, so the observer is removed before anything else.
    CefObserveWindowDragsForTesting(nullptr);
    // The window may be null if creation failed, or already closed by the test. A test that
    // stopped early may have left can_close false, which would refuse this close.
    if (window_ && window_->IsValid()) {
      delegate_->can_close = true;
      window_->Close();
    }
  }

  // A shown window that has been placed by the window manager.
  void CreateShownWindow() {
    window_ = CefWindow::CreateTopLevelWindow(delegate_);
    ASSERT_TRUE(window_);
    window_->Show();
    // Waiting for the first bounds report as well keeps the initial placement from being mistaken
    // for the effect of a later call.
    ASSERT_TRUE(RunUntil([&] {
      return window_->IsDrawn() && delegate_->Count("OnWindowBoundsChanged");
    }));
  }

  CefRefPtr<RecordingWindowDelegate> delegate_;
  CefRefPtr<CefWindow> window_;
};

TEST_F(ViewsWindowTest, CreationAsksTheDelegateBeforeOnWindowCreated) {
  window_ = CefWindow::CreateTopLevelWindow(delegate_);
  ASSERT_TRUE(window_);
  // A reference to the delegate's live list, so events recorded later would show up in it too.
  const std::vector<std::string>& events = delegate_->events;
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "OnWindowCreated");
  EXPECT_EQ(delegate_->Count("OnWindowCreated"), 1);
  for (const char* query :
       {"IsFrameless", "GetInitialBounds", "CanResize", "CanMaximize",
        "CanMinimize", "GetMinimumSize", "GetMaximumSize"}) {
    EXPECT_LT(IndexOf(events, query), IndexOf(events, "OnWindowCreated"))
        << query;
  }
  EXPECT_LT(IndexOf(events, "IsFrameless"),
            IndexOf(events, "GetInitialBounds"));
  // Created, not shown.
  EXPECT_FALSE(window_->IsDrawn());
  EXPECT_NE(window_->GetWindowHandle(), nullptr);
  EXPECT_EQ(window_->GetBounds(), CefRect(60, 70, 400, 300));
  window_->SetTitle("Solvenda test");
  EXPECT_EQ(window_->GetTitle().ToString(), "Solvenda test");
  EXPECT_EQ(window_->AsWindow(), window_);
}

TEST_F(ViewsWindowTest, LifecycleFromShowToDestroyed) {
  CreateShownWindow();
  window_->Activate();
  ASSERT_TRUE(RunUntil([&] { return delegate_->Count("Activated") > 0; }));

  const CefRect moved(120, 130, 500, 350);
  window_->SetBounds(moved);
  // The move is reported asynchronously, and other bounds may be reported on the way, so only the
  // latest entry is compared.
  ASSERT_TRUE(RunUntil([&] {
    return !delegate_->bounds_changes.empty() &&
           delegate_->bounds_changes.back() == moved;
  }));
  EXPECT_EQ(window_->GetBounds(), moved);
  // Only changes are reported.
  for (size_t i = 1; i < delegate_->bounds_changes.size(); ++i)
    EXPECT_NE(delegate_->bounds_changes[i], delegate_->bounds_changes[i - 1]);

  window_->SetFullscreen(true);
  // The state flips and the ":0" event is recorded before SetFullscreen returns; the matching ":1"
  // event comes later and has to be waited for.
  EXPECT_TRUE(window_->IsFullscreen());
  EXPECT_EQ(delegate_->Count("FullscreenTransition:0"), 1);
  ASSERT_TRUE(RunUntil(
      [&] { return delegate_->Count("FullscreenTransition:1") == 1; }));
  EXPECT_TRUE(window_->IsFullscreen());
  window_->SetFullscreen(false);
  EXPECT_FALSE(window_->IsFullscreen());
  // Counts run over the whole test: entering full screen gave the first ":1", so leaving it brings
  // the count to 2.
  ASSERT_TRUE(RunUntil(
      [&] { return delegate_->Count("FullscreenTransition:1") == 2; }));
  EXPECT_FALSE(window_->IsFullscreen());

  window_->Close();
  // An allowed close completes inside the call, so the window is checked without waiting.
  EXPECT_FALSE(window_->IsValid());
  EXPECT_TRUE(window_->IsClosed());
  std::vector<std::string> transitions;
  for (const std::string& event : delegate_->Notifications()) {
    if (event.starts_with("Fullscreen"))
      transitions.push_back(event);
  }
  EXPECT_EQ(transitions,
            (std::vector<std::string>{
                "FullscreenTransition:0", "FullscreenTransition:1",
                "FullscreenTransition:0", "FullscreenTransition:1"}));
  const std::vector<std::string>& events = delegate_->events;
  // Guards the end() - 3 below, which would point before the start of a shorter list.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
            (std::vector<std::string>{"CanClose", "OnWindowClosing",
                                      "OnWindowDestroyed"}));
  EXPECT_LT(IndexOf(events, "OnWindowCreated"), IndexOf(events, "Activated"));
}

TEST_F(ViewsWindowTest, RefusedCloseKeepsTheWindow) {
  CreateShownWindow();
  delegate_->can_close = false;
  window_->Close();
  // The refusal stops the sequence after the question: the delegate is asked once and no closing
  // notification follows.
  EXPECT_EQ(delegate_->Count("CanClose"), 1);
  EXPECT_EQ(delegate_->Count("OnWindowClosing"), 0);
  EXPECT_TRUE(window_->IsValid());
  EXPECT_TRUE(window_->IsDrawn());

  delegate_->can_close = true;
  window_->Close();
  EXPECT_EQ(delegate_->Count("OnWindowClosing"), 1);
  EXPECT_EQ(delegate_->Count("OnWindowDestroyed"), 1);
  // The test's reference keeps the window object alive after its native window is gone, so it can
  // still be queried.
  EXPECT_EQ(window_->GetWindowHandle(), nullptr);
  // A closed window ignores further calls.
  window_->Close();
  // Two calls so far reached the delegate, the refused one and the allowed one; a third question
  // would make this 3.
  EXPECT_EQ(delegate_->Count("CanClose"), 2);
}

TEST_F(ViewsWindowTest, UpdateResizeAppliesTheDelegatesAnswers) {
  delegate_->frameless = true;
  CreateShownWindow();
  EXPECT_TRUE(CefIsWindowResizableForTesting(window_));
  // Creation has already asked, so the checks count from this baseline. Using it for CanMaximize
  // and CanMinimize too relies on all three being asked equally often.
  const int asked = delegate_->Count("CanResize");

  delegate_->can_resize = false;
  window_->UpdateResize();
  EXPECT_EQ(delegate_->Count("CanResize"), asked + 1);
  EXPECT_EQ(delegate_->Count("CanMaximize"), asked + 1);
  EXPECT_EQ(delegate_->Count("CanMinimize"), asked + 1);
  EXPECT_FALSE(CefIsWindowResizableForTesting(window_));

  // No resize grips on the edge of a window that may not resize.
  std::vector<CefWindowDragForTesting> drags;
  CefObserveWindowDragsForTesting(
      [&](const CefWindowDragForTesting& drag) { drags.push_back(drag); });
  // One pixel in from the left edge and halfway down the 300 px height, away from the corners. The
  // observer runs during the call, so the result can be read at once.
  ASSERT_TRUE(CefSendWindowMouseDownForTesting(window_, 1, 150));
  EXPECT_TRUE(drags.empty());

  delegate_->can_resize = true;
  window_->UpdateResize();
  EXPECT_TRUE(CefIsWindowResizableForTesting(window_));
  // The same press now starts exactly one drag, and move is false because it resizes the window.
  ASSERT_TRUE(CefSendWindowMouseDownForTesting(window_, 1, 150));
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_FALSE(drags[0].move);
  EXPECT_EQ(drags[0].window, window_->GetWindowHandle());
}

TEST_F(ViewsWindowTest, DraggableRegionsStartAMoveWhereTheyAllowIt) {
  delegate_->frameless = true;
  CreateShownWindow();
  // A 40 px bar drags, except its first 60 px (the buttons).
  window_->SetDraggableRegions(
      {CefDraggableRegion(CefRect(0, 0, 400, 40), true),
       CefDraggableRegion(CefRect(0, 0, 60, 40), false)});
  std::vector<CefWindowDragForTesting> drags;
  CefObserveWindowDragsForTesting(
      [&](const CefWindowDragForTesting& drag) { drags.push_back(drag); });

  // Expected moves per press: (200, 20) is in the bar; (30, 20) is in both regions and the
  // excluding one wins; (200, 200) is below the bar; (70, 39) is past the 60 px exclusion and on
  // the bar's last row, since rows run from 0 to 39.
  struct Case {
    int x;
    int y;
    int moves;
  } cases[] = {{200, 20, 1}, {30, 20, 0}, {200, 200, 0}, {70, 39, 1}};
  for (const Case& c : cases) {
    // Emptied for each press so that a drag from the previous case is not counted again.
    drags.clear();
    ASSERT_TRUE(CefSendWindowMouseDownForTesting(window_, c.x, c.y));
    int moves = 0;
    for (const CefWindowDragForTesting& drag : drags)
      moves += drag.move ? 1 : 0;
    EXPECT_EQ(moves, c.moves) << c.x << "," << c.y;
  }

  // Cleared regions drag nothing.
  window_->SetDraggableRegions({});
  drags.clear();
  // The point that started a move in the first case, so the empty result comes from clearing the
  // regions.
  ASSERT_TRUE(CefSendWindowMouseDownForTesting(window_, 200, 20));
  EXPECT_TRUE(drags.empty());
}

}  // namespace
