// Label buttons: clicks reach the delegate only while the button is
// enabled, the state follows the pointer, and the text and images stay as
// set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/cef_image.h"
#include "include/views/cef_label_button.h"
#include "include/views/cef_views_testing.h"
#include "include/views/cef_window.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/recording_window_delegate.h"

namespace {

using test_support::RunUntil;

// Drives a label button in a real window and checks what its delegate hears and what the button
// reports about itself. The fixture shows the window and waits until the button is laid out, since
// a simulated click needs a visible target. Clicks then run through the button to the recording
// delegate, which counts presses and notes the state at each change. The size test needs no
// clicks: it sets images and limits and reads the preferred size back.
class RecordingButtonDelegate : public CefButtonDelegate {
 public:
  int presses = 0;
  std::vector<cef_button_state_t> states;

  void OnButtonPressed(CefRefPtr<CefButton> button) override { ++presses; }
  void OnButtonStateChanged(CefRefPtr<CefButton> button) override {
    // The notification carries no state, so it is read from the button at that moment.
    states.push_back(button->GetState());
  }

 private:
  IMPLEMENT_REFCOUNTING(RecordingButtonDelegate);
};

CefRefPtr<CefImage> SolidImage(int size, unsigned char red) {
  // Four bytes a pixel, all 0xFF at first, so alpha is already opaque as declared below and only
  // red is replaced. A size of 20 gives 1600 bytes.
  std::vector<unsigned char> pixels(size * size * 4, 0xFF);
  for (size_t i = 0; i < pixels.size(); i += 4)
    pixels[i] = red;
  CefRefPtr<CefImage> image = CefImage::CreateImage();
  image->AddBitmap(1.0f, size, size, CEF_COLOR_TYPE_RGBA_8888,
                   CEF_ALPHA_TYPE_OPAQUE, pixels.data(), pixels.size());
  return image;
}

class ViewsButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::EnsureBrowserLayer());
    window_delegate_ = new test_support::RecordingWindowDelegate();
    window_delegate_->initial_bounds = CefRect(50, 50, 300, 120);
    window_ = CefWindow::CreateTopLevelWindow(window_delegate_);
    ASSERT_TRUE(window_);
    delegate_ = new RecordingButtonDelegate();
    button_ = CefLabelButton::CreateLabelButton(delegate_, "close");
    CefBoxLayoutSettings settings;
    settings.horizontal = true;
    // Leaves the button at its preferred height instead of stretching it over the window.
    settings.cross_axis_alignment = CEF_AXIS_ALIGNMENT_START;
    window_->SetToBoxLayout(settings);
    window_->AddChildView(button_);
    window_->Show();
    // Layout and drawing come after Show, so the tests start only once the button has real bounds.
    ASSERT_TRUE(RunUntil(
        [&] { return button_->IsDrawn() && button_->GetBounds().width > 1; }));
  }
  void TearDown() override {
    // The window is null if SetUp stopped before creating it.
    if (window_)
      window_->Close();
  }

  CefRefPtr<test_support::RecordingWindowDelegate> window_delegate_;
  CefRefPtr<CefWindow> window_;
  CefRefPtr<RecordingButtonDelegate> delegate_;
  CefRefPtr<CefLabelButton> button_;
};

TEST_F(ViewsButtonTest, ClickReachesOnButtonPressed) {
  ASSERT_TRUE(CefClickButtonForTesting(button_));
  EXPECT_EQ(delegate_->presses, 1);
  // The pointer passed over it and pressed it on the way.
  auto seen = [&](cef_button_state_t state) {
    // Looks for the state anywhere in the record, as the exact sequence and repeats are not part
    // of the check.
    for (cef_button_state_t s : delegate_->states) {
      if (s == state)
        return true;
    }
    return false;
  };
  EXPECT_TRUE(seen(CEF_BUTTON_STATE_HOVERED));
  EXPECT_TRUE(seen(CEF_BUTTON_STATE_PRESSED));
  // The hover must not outlast the click call.
  EXPECT_EQ(button_->GetState(), CEF_BUTTON_STATE_NORMAL);
}

TEST_F(ViewsButtonTest, DisabledButtonIgnoresClicks) {
  button_->SetEnabled(false);
  EXPECT_FALSE(button_->IsEnabled());
  EXPECT_EQ(button_->GetState(), CEF_BUTTON_STATE_DISABLED);
  // True means only that the click was carried out; the press count below shows whether it reached
  // the delegate.
  EXPECT_TRUE(CefClickButtonForTesting(button_));
  EXPECT_EQ(delegate_->presses, 0);

  button_->SetEnabled(true);
  EXPECT_EQ(button_->GetState(), CEF_BUTTON_STATE_NORMAL);
  // The same click now counts, which shows that the earlier zero came from the disabled state and
  // not from a click that missed.
  ASSERT_TRUE(CefClickButtonForTesting(button_));
  EXPECT_EQ(delegate_->presses, 1);
}

TEST_F(ViewsButtonTest, SizeFollowsImageAndLimits) {
  button_->SetText("");
  EXPECT_EQ(button_->GetText().ToString(), "");
  CefRefPtr<CefImage> normal = SolidImage(20, 0x10);
  CefRefPtr<CefImage> hovered = SolidImage(20, 0xF0);
  button_->SetImage(CEF_BUTTON_STATE_NORMAL, normal);
  button_->SetImage(CEF_BUTTON_STATE_HOVERED, hovered);
  EXPECT_TRUE(button_->GetImage(CEF_BUTTON_STATE_HOVERED)->IsSame(hovered));
  // A state without an image of its own reports null, not the normal image.
  EXPECT_FALSE(button_->GetImage(CEF_BUTTON_STATE_PRESSED));
  // An image-only flat button is as big as its image.
  EXPECT_EQ(button_->GetPreferredSize(), CefSize(20, 20));

  button_->SetMaximumSize(CefSize(32, 22));
  // The 40x40 image exceeds the maximum in both directions, so the result is the limit itself,
  // 32x22.
  button_->SetImage(CEF_BUTTON_STATE_NORMAL, SolidImage(40, 0x10));
  EXPECT_EQ(button_->GetPreferredSize(), CefSize(32, 22));
  // An empty size lifts the maximum. The image alone would then give 40x40, and the minimum raises
  // that to 60x50.
  button_->SetMaximumSize(CefSize());
  button_->SetMinimumSize(CefSize(60, 50));
  EXPECT_EQ(button_->GetPreferredSize(), CefSize(60, 50));

  button_->SetText("Solvenda 11.14.3");
  button_->SetFontList("Arial, 12px");
  button_->SetEnabledTextColors(0xFF000000);
  button_->SetTextColor(CEF_BUTTON_STATE_DISABLED, 0xFF808080);
  EXPECT_EQ(button_->GetText().ToString(), "Solvenda 11.14.3");
  EXPECT_TRUE(button_->AsButton()->AsLabelButton()->IsSame(button_));
}

}  // namespace
