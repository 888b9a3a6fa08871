// The main window's own title bar in a real window: its buttons and labels,
// the glyphs of the Chinese service label, the minimum size, the colours the
// page sets, the drag area and the bar height reported to the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "include/cef_parser.h"
#include "include/views/cef_display.h"
#include "include/views/cef_views_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_context_env.h"
#include "tests/support/scoped_settings.h"
#include "tests/windows/window_test_util.h"
#include "util/app_settings.h"
#include "util/build_config.h"

namespace test_support {
namespace {

using client::ID_CENTER_LABEL;
using client::ID_CLOSE_BUTTON;
using client::ID_MAX_BUTTON;
using client::ID_MIN_BUTTON;
using client::ID_SERVICE_LABEL;

class TitleBarTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.Route("/favicon.ico", Html("", 404));
    env_ = std::make_unique<MainContextEnv>();
    if (!env_->initialized())
      GTEST_SKIP() << "no display";
  }

  // A main window whose start page never arrives: it keeps the layout it
  // was made with.
  CefRefPtr<client::RootWindow> OpenWithoutPage() {
    CefRefPtr<client::RootWindow> main =
        env_->OpenMainWindow(silent_.url("/start"));
    if (!main || !RunUntil([&] { return WindowOf(main)->IsDrawn(); }))
      return nullptr;
    return main;
  }

  static bool PixelIs(CefRefPtr<CefWindow> window,
                      int x,
                      int y,
                      cef_color_t expected) {
    cef_color_t color = 0;
    return CefGetWindowPixelForTesting(window, x, y, &color) &&
           color == expected;
  }

  // What a label shows, in its own coordinates; empty while it is not drawn.
  struct Picture {
    int width = 0;
    std::vector<cef_color_t> pixels;
    bool operator==(const Picture&) const = default;
    bool empty() const { return pixels.empty(); }
    // Pixels of another colour than the label's first one, its background.
    size_t Ink() const {
      return empty() ? 0
                     : static_cast<size_t>(std::count_if(
                           pixels.begin(), pixels.end(),
                           [&](cef_color_t c) { return c != pixels[0]; }));
    }
  };
  static Picture PictureOf(CefRefPtr<CefWindow> window,
                           CefRefPtr<CefLabelButton> label) {
    Picture picture;
    // The bar is the window's first child, at its top left corner.
    const CefRect bounds = label->GetBounds();
    if (!label->IsDrawn() ||
        !CefGetWindowPixelsForTesting(window, bounds, &picture.pixels)) {
      return Picture();
    }
    picture.width = bounds.width;
    return picture;
  }

  SilentServer silent_;
  FakeHttpServer server_;
  std::unique_ptr<MainContextEnv> env_;
};

TEST_F(TitleBarTest, NewMainWindowShowsOnlyTheCloseButton) {
  ScopedSettings settings(
      std::map<std::string, std::string>{{"servicePhone", "400-123-4567"}});
  ASSERT_TRUE(settings.loaded());
  CefRefPtr<client::RootWindow> main = OpenWithoutPage();
  ASSERT_TRUE(main);
  CefRefPtr<CefWindow> window = WindowOf(main);
  EXPECT_EQ(window->GetTitle().ToString(), "Solvenda");

  const struct {
    int id;
    bool visible;
  } views[] = {
      {ID_CLOSE_BUTTON, true},   {ID_MIN_BUTTON, false},
      {ID_MAX_BUTTON, false},    {ID_CENTER_LABEL, true},
      {ID_SERVICE_LABEL, false},
  };
  for (const auto& view : views) {
    CefRefPtr<CefLabelButton> button = TitleBarView(main, view.id);
    ASSERT_TRUE(button) << view.id;
    EXPECT_EQ(button->IsVisible(), view.visible) << view.id;
  }
  // The labels are disabled buttons: they show text and take no clicks.
  EXPECT_FALSE(TitleBarView(main, ID_CENTER_LABEL)->IsEnabled());
  EXPECT_TRUE(TitleBarView(main, ID_CLOSE_BUTTON)->IsEnabled());
  EXPECT_EQ(TitleBarView(main, ID_CENTER_LABEL)->GetText().ToString(),
            std::string("Solvenda ") + build_config::kVersion +
                build_config::kBuildSuffix);
  EXPECT_EQ(TitleBarView(main, ID_SERVICE_LABEL)->GetText().ToString(),
            "教学投诉|客服电话 400-123-4567");

  // Centred on its display at 800 × 600.
  CefRefPtr<CefDisplay> display = window->GetDisplay();
  ASSERT_TRUE(display);
  const CefRect area = display->GetWorkArea();
  EXPECT_TRUE(RunUntil([&] {
    return window->GetBounds() == CefRect(area.x + (area.width - 800) / 2,
                                          area.y + (area.height - 600) / 2, 800,
                                          600);
  })) << window->GetBounds().x
      << "," << window->GetBounds().y << " " << window->GetBounds().width << "x"
      << window->GetBounds().height;

  // At least the buttons and some room beside and below them.
  const CefSize button =
      TitleBarView(main, ID_CLOSE_BUTTON)->GetPreferredSize();
  ASSERT_FALSE(button.IsEmpty());
  EXPECT_EQ(window->GetMinimumSize(),
            CefSize(3 * button.width + 100, button.height + 100));

  // The centre label sits in the middle of the bar.
  CefRefPtr<CefLabelButton> center = TitleBarView(main, ID_CENTER_LABEL);
  EXPECT_TRUE(RunUntil([&] {
    const CefRect bounds = center->GetBounds();
    return bounds.width > 0 && bounds.x == 800 / 2 - bounds.width / 2;
  })) << center->GetBounds().x;
}

// A machine without a font for Chinese draws the service label's characters
// as boxes. With this machine's fonts the label must look different from
// that, while the centre label, Latin only, looks the same either way.
TEST_F(TitleBarTest, ServiceLabelDrawsItsChineseGlyphs) {
  ScopedSettings settings(
      std::map<std::string, std::string>{{"servicePhone", "400-123-4567"}});
  ASSERT_TRUE(settings.loaded());
  // A page other than the login page shows the service label.
  server_.Route("/classroom", Html("<p>classroom</p>"));
  CefRefPtr<client::RootWindow> main =
      env_->OpenMainWindow(server_.url("/classroom"));
  ASSERT_TRUE(main);
  CefRefPtr<CefWindow> window = WindowOf(main);
  CefRefPtr<CefLabelButton> service = TitleBarView(main, ID_SERVICE_LABEL);
  CefRefPtr<CefLabelButton> center = TitleBarView(main, ID_CENTER_LABEL);
  ASSERT_TRUE(RunUntil([&] {
    return window->IsMaximized() && service->IsDrawn() &&
           !service->GetBounds().IsEmpty();
  }));
  const Picture with_fonts = PictureOf(window, service);
  const Picture center_with_fonts = PictureOf(window, center);
  ASSERT_FALSE(center_with_fonts.empty());
  ASSERT_GT(with_fonts.Ink(), 0u);

  ASSERT_TRUE(CefHideFontsForTesting("教学投诉客服电话"));
  EXPECT_TRUE(RunUntil([&] {
    const Picture boxes = PictureOf(window, service);
    return !boxes.empty() && boxes != with_fonts;
  })) << "the service label looks as it does without a font for Chinese";
  EXPECT_TRUE(PictureOf(window, center) == center_with_fonts);

  ASSERT_TRUE(CefHideFontsForTesting(""));
  EXPECT_TRUE(
      RunUntil([&] { return PictureOf(window, service) == with_fonts; }));
}

TEST_F(TitleBarTest, ChangedColoursPaintTheBar) {
  CefRefPtr<client::RootWindow> main = OpenWithoutPage();
  ASSERT_TRUE(main);
  CefRefPtr<CefWindow> window = WindowOf(main);
  // A point of the bar beside the close button, away from the labels.
  const CefSize button =
      TitleBarView(main, ID_CLOSE_BUTTON)->GetPreferredSize();
  const int x = button.width + 20;
  const int y = button.height / 2;
  EXPECT_TRUE(RunUntil([&] { return PixelIs(window, x, y, 0xFFFFFFFF); }));

  env_->context()->ChangeTitleBarColor(static_cast<int>(0xFF000000),
                                       static_cast<int>(0xFFFFFFFF));
  EXPECT_TRUE(RunUntil([&] { return PixelIs(window, x, y, 0xFF000000); }));
  // The centre label takes the bar's colour too.
  CefRefPtr<CefLabelButton> center = TitleBarView(main, ID_CENTER_LABEL);
  const CefRect label = center->GetBounds();
  EXPECT_TRUE(RunUntil(
      [&] { return PixelIs(window, label.x + 1, label.y + 1, 0xFF000000); }));
  EXPECT_EQ(client::kTitleBarColor, 0xFF000000u);
  EXPECT_EQ(client::kTitleBarFontColor, 0xFFFFFFFFu);
  EXPECT_TRUE(MainContextEnv::LogHas("bgColor:-16777216, fontColor:-1"));
}

TEST_F(TitleBarTest, HiddenTitleBarHasNoDragArea) {
  CefRefPtr<client::RootWindow> main = OpenWithoutPage();
  ASSERT_TRUE(main);
  CefRefPtr<CefWindow> window = WindowOf(main);
  std::vector<CefWindowDragForTesting> drags;
  CefObserveWindowDragsForTesting(
      [&drags](const CefWindowDragForTesting& drag) { drags.push_back(drag); });
  const CefSize button =
      TitleBarView(main, ID_CLOSE_BUTTON)->GetPreferredSize();
  // Right of the three buttons' places the bar drags the window; left of
  // it (where the hidden buttons would be) it does not. Presses land apart
  // from each other, so that none counts as a double click.
  const int drag_x = 3 * button.width + 10;
  const int still_x = 2 * button.width + 5;
  const int y = button.height / 2;

  ASSERT_TRUE(CefSendWindowMouseDownForTesting(window, drag_x, y));
  ASSERT_TRUE(RunUntil([&] { return drags.size() == 1; }));
  EXPECT_TRUE(drags[0].move);
  ASSERT_TRUE(CefSendWindowMouseDownForTesting(window, still_x, y));

  env_->context()->ShowCefTitleBar(false);
  EXPECT_TRUE(RunUntil(
      [&] { return !TitleBarView(main, ID_CLOSE_BUTTON)->IsDrawn(); }));
  ASSERT_TRUE(CefSendWindowMouseDownForTesting(window, drag_x + 20, y));

  env_->context()->ShowCefTitleBar(true);
  EXPECT_TRUE(
      RunUntil([&] { return TitleBarView(main, ID_CLOSE_BUTTON)->IsDrawn(); }));
  ASSERT_TRUE(CefSendWindowMouseDownForTesting(window, drag_x + 40, y));
  EXPECT_TRUE(RunUntil([&] { return drags.size() == 2; }));
  // Only the two presses in the shown bar's drag area moved the window.
  EXPECT_EQ(drags.size(), 2u);
  EXPECT_TRUE(MainContextEnv::LogHas("ShowCefTitleBar:0"));
  CefObserveWindowDragsForTesting(nullptr);
}

TEST_F(TitleBarTest, PageHearsTheBarHeightOncePerScaleFactor) {
  // Only pages the bridge serves hear from the native side.
  ScopedSettings settings(client::AppSettings::kServiceOrigins,
                          "http://" + server_.host());
  ASSERT_TRUE(settings.loaded());
  server_.Route("/bar", Html("<html><head><script>window.pushes = [];"
                             "function onCefCallback(o) { pushes.push(o); }"
                             "</script></head><body>bar</body></html>"));
  // Laid out only once shown, after the page is there to hear it.
  CefRefPtr<client::RootWindow> main = env_->OpenMainWindow(
      server_.url("/bar"),
      [](client::RootWindowConfig& config) { config.initially_hidden = true; });
  ASSERT_TRUE(main);
  CefRefPtr<CefBrowser> browser = main->GetBrowser();
  ASSERT_TRUE(WaitForPage(browser, "/bar"));
  ASSERT_EQ(EvaluateInMainFrame(browser, "pushes.length"), "0");

  main->Show(CEF_SHOW_STATE_NORMAL);
  ASSERT_TRUE(WaitForScript(browser, "pushes.length === 1"));
  std::optional<std::string> push =
      EvaluateInMainFrame(browser, "[pushes[0].funcName, pushes[0].params]");
  ASSERT_TRUE(push);
  CefRefPtr<CefValue> value = CefParseJSON(*push, JSON_PARSER_RFC);
  ASSERT_TRUE(value);
  CefRefPtr<CefListValue> list = value->GetList();
  EXPECT_EQ(list->GetString(0).ToString(), "onCallbackUpdateBarHeight");
  CefRefPtr<CefDictionaryValue> params = list->GetDictionary(1);
  CefRefPtr<CefWindow> window = WindowOf(main);
  const float scale = window->GetDisplay()->GetDeviceScaleFactor();
  const int bar_height = static_cast<int>(
      scale * window->GetChildViewAt(0)->GetPreferredSize().height);
  EXPECT_GT(bar_height, 0);
  EXPECT_EQ(params->GetInt("barHeight"), bar_height);
  EXPECT_DOUBLE_EQ(params->GetDouble("displayScaleFactor"), scale);

  // The main context keeps what the page was told.
  int stored_height = 0;
  std::string tablet;
  float stored_scale = 0;
  env_->context()->GetNativeWindowHandle(stored_height, tablet, stored_scale);
  EXPECT_EQ(stored_height, bar_height);
  EXPECT_FLOAT_EQ(stored_scale, scale);

  // Another layout on the same display tells the page nothing new: the
  // page moves down again under a title bar hidden and shown.
  CefRefPtr<CefView> page = window->GetChildViewAt(1);
  env_->context()->ShowCefTitleBar(false);
  ASSERT_TRUE(RunUntil([&] { return page->GetBounds().y == 0; }));
  env_->context()->ShowCefTitleBar(true);
  ASSERT_TRUE(RunUntil([&] { return page->GetBounds().y > 0; }));
  ASSERT_TRUE(EvaluateInMainFrame(browser, "0"));
  EXPECT_EQ(EvaluateInMainFrame(browser, "pushes.length"), "1");
}

}  // namespace
}  // namespace test_support
