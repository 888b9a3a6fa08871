// The window system's number for a browser's top-level window, which a page
// hands on to screen sharing.
#include <gtest/gtest.h>

#include <cstdint>
#include <future>

#include "include/cef_browser.h"
#include "include/cef_native_window.h"
#include "include/cef_testing.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"

namespace {

using test_support::TestClient;

TEST(NativeWindowIdTest, BothHandlesOfAShownWindowNameItsX11Window) {
  ASSERT_TRUE(test_support::EnsureBrowserLayer());
  test_support::FakeHttpServer server;
  server.Route("/page.html", test_support::Html("<p>page</p>"));
  CefRefPtr<TestClient> shown_client = new TestClient();
  CefRefPtr<CefBrowser> shown = test_support::CreateTestBrowser(
      server.url("/page.html"), shown_client, /*hidden=*/false);
  ASSERT_TRUE(shown);
  void* view = shown->GetHost()->GetWindowHandle();
  void* window = CefGetTopLevelWindowForTesting(shown);
  ASSERT_TRUE(test_support::RunUntil(
      [&] { return CefGetNativeWindowId(window) != 0; }));
  const uint64_t id = CefGetNativeWindowId(window);
  EXPECT_EQ(CefGetNativeWindowId(view), id);
  // Any thread may ask.
  EXPECT_EQ(std::async(std::launch::async,
                       [view] { return CefGetNativeWindowId(view); })
                .get(),
            id);

  CefRefPtr<TestClient> other_client = new TestClient();
  CefRefPtr<CefBrowser> other = test_support::CreateTestBrowser(
      server.url("/page.html"), other_client, /*hidden=*/false);
  ASSERT_TRUE(other);
  void* other_window = CefGetTopLevelWindowForTesting(other);
  ASSERT_TRUE(test_support::RunUntil(
      [&] { return CefGetNativeWindowId(other_window) != 0; }));
  EXPECT_NE(CefGetNativeWindowId(other_window), id);

  // Anything else is no window of the layer; it is only compared.
  int not_a_window = 0;
  EXPECT_EQ(CefGetNativeWindowId(&not_a_window), 0u);
  EXPECT_EQ(CefGetNativeWindowId(nullptr), 0u);

  EXPECT_TRUE(test_support::CloseTestBrowser(other, other_client));
  EXPECT_TRUE(test_support::CloseTestBrowser(shown, shown_client));
  // A closed browser's handles name nothing any more.
  EXPECT_EQ(CefGetNativeWindowId(view), 0u);
}

}  // namespace
