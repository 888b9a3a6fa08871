// What a frameless window with a coloured bar above a browser view looks
// like once the page has painted: the bar's colour at the top, the page's
// below. The window is painted off screen, so other windows on the display
// cannot cover it.
#include <gtest/gtest.h>

#include "include/views/cef_browser_view.h"
#include "include/views/cef_panel.h"
#include "include/views/cef_views_testing.h"
#include "include/views/cef_window.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/recording_window_delegate.h"

namespace {

using test_support::RunUntil;

// Written as ARGB with full alpha. The page colour must match the CSS #20C050 in the served HTML,
// because the pixel comparison covers all 32 bits.
constexpr cef_color_t kBarColor = 0xFF2050C0;
constexpr cef_color_t kPageColor = 0xFF20C050;

class FixedHeightDelegate : public CefPanelDelegate {
 public:
  // Only the height matters here: the vertical layout stretches the bar across the window, so the
  // width of 10 is not what shows up at x = 200.
  CefSize GetPreferredSize(CefRefPtr<CefView> view) override {
    return CefSize(10, 40);
  }

 private:
  IMPLEMENT_REFCOUNTING(FixedHeightDelegate);
};

class RecordingBrowserViewDelegate : public CefBrowserViewDelegate {
 public:
  int created = 0;
  int destroyed = 0;
  void OnBrowserCreated(CefRefPtr<CefBrowserView> view,
                        CefRefPtr<CefBrowser> browser) override {
    ++created;
  }
  void OnBrowserDestroyed(CefRefPtr<CefBrowserView> view,
                          CefRefPtr<CefBrowser> browser) override {
    ++destroyed;
  }

 private:
  IMPLEMENT_REFCOUNTING(RecordingBrowserViewDelegate);
};

// A failed read counts as "not yet", so a polling caller simply tries again until the window can
// be read.
bool PixelIs(CefRefPtr<CefWindow> window, int x, int y, cef_color_t want) {
  cef_color_t color = 0;
  return CefGetWindowPixelForTesting(window, x, y, &color) && color == want;
}

TEST(ViewsScreenshotTest, BarAndPageShowTheirColours) {
  ASSERT_TRUE(test_support::EnsureBrowserLayer());
  test_support::FakeHttpServer server;
  server.Route("/green.html",
               test_support::Html("<html><body style='margin:0;"
                                  "background:#20C050'></body></html>"));
  CefRefPtr<test_support::RecordingWindowDelegate> window_delegate =
      new test_support::RecordingWindowDelegate();
  window_delegate->frameless = true;
  window_delegate->initial_bounds = CefRect(80, 80, 400, 300);
  CefRefPtr<test_support::TestClient> client = new test_support::TestClient();
  CefRefPtr<RecordingBrowserViewDelegate> view_delegate =
      new RecordingBrowserViewDelegate();
  CefRefPtr<CefBrowserView> browser_view = CefBrowserView::CreateBrowserView(
      client, server.url("/green.html"), CefBrowserSettings(), nullptr, nullptr,
      view_delegate);
  ASSERT_TRUE(browser_view);
  // The browser already exists when the factory returns, before its view belongs to a window, so
  // no wait is needed.
  EXPECT_EQ(view_delegate->created, 1);
  CefRefPtr<CefBrowser> browser = browser_view->GetBrowser();
  ASSERT_TRUE(browser);
  EXPECT_TRUE(CefBrowserView::GetForBrowser(browser)->IsSame(browser_view));
  EXPECT_FALSE(browser_view->GetChromeToolbar());

  CefRefPtr<CefWindow> window =
      CefWindow::CreateTopLevelWindow(window_delegate);
  CefBoxLayoutSettings settings;
  CefRefPtr<CefBoxLayout> layout = window->SetToBoxLayout(settings);
  CefRefPtr<CefPanel> bar = CefPanel::CreatePanel(new FixedHeightDelegate());
  bar->SetBackgroundColor(kBarColor);
  window->AddChildView(bar);
  window->AddChildView(browser_view);
  // The bar keeps its preferred 40 px and the browser view, the one flexible child, takes the
  // rest: 300 - 40 = 260.
  layout->SetFlexForView(browser_view, 1);
  window->Show();

  // Loading and painting are asynchronous, so both pixels are polled. (200, 20) is the middle of
  // the bar and (200, 200) lies well inside the page.
  ASSERT_TRUE(RunUntil([&] {
    return PixelIs(window, 200, 20, kBarColor) &&
           PixelIs(window, 200, 200, kPageColor);
  }));
  EXPECT_EQ(browser_view->GetBounds(), CefRect(0, 40, 400, 260));

  // Closing the browser closes its window.
  browser->GetHost()->CloseBrowser(true);
  // Browser and window finish closing separately, so wait for both before reading the delegate's
  // counters.
  ASSERT_TRUE(RunUntil([&] {
    return client->closed() && window_delegate->Count("OnWindowDestroyed") == 1;
  }));
  EXPECT_EQ(view_delegate->destroyed, 1);
  // The test still holds references to the view and the browser, so these nulls show that the link
  // between them was cut, not that an object was freed.
  EXPECT_FALSE(browser_view->GetBrowser());
  EXPECT_FALSE(CefBrowserView::GetForBrowser(browser));
}

}  // namespace
