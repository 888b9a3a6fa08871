// Popups of a browser that lives in a browser view: the opener view's
// delegate chooses the popup view's delegate, hears that the popup view
// exists, and a view it does not place gets a shown window of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/views/cef_browser_view.h"
#include "include/views/cef_window.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/recording_window_delegate.h"
#include "tests/support/test_client.h"

namespace test_support {
namespace {

// Records the popup calls in order and hands out |popup_delegate| for the
// popup's view.
class OpenerViewDelegate : public CefBrowserViewDelegate {
 public:
  OpenerViewDelegate() = default;
  OpenerViewDelegate(const OpenerViewDelegate&) = delete;
  OpenerViewDelegate& operator=(const OpenerViewDelegate&) = delete;

  std::vector<std::string> events;
  // The view that asked for a delegate, kept so that the later creation call can be matched
  // against it.
  CefRefPtr<CefBrowserView> asked_by;
  CefRefPtr<CefBrowserView> popup_view;
  // Has to be set before the page opens a popup; otherwise null is handed out.
  CefRefPtr<CefBrowserViewDelegate> popup_delegate;
  bool popup_created_in_delegate = false;
  // The answer to the creation call. False leaves the popup view to the framework, which then
  // makes a window for it; true would mean that the delegate has placed the view itself.
  bool place_popup = false;

  CefRefPtr<CefBrowserViewDelegate> GetDelegateForPopupBrowserView(
      CefRefPtr<CefBrowserView> browser_view,
      const CefBrowserSettings&,
      CefRefPtr<CefClient>,
      bool is_devtools) override {
    events.push_back(is_devtools ? "GetDelegate(devtools)" : "GetDelegate");
    asked_by = browser_view;
    return popup_delegate;
  }
  bool OnPopupBrowserViewCreated(CefRefPtr<CefBrowserView> browser_view,
                                 CefRefPtr<CefBrowserView> popup_browser_view,
                                 bool is_devtools) override {
    events.push_back(is_devtools ? "PopupCreated(devtools)" : "PopupCreated");
    // Relies on the delegate having been asked for first; both calls must name the same opener
    // view.
    EXPECT_TRUE(browser_view->IsSame(asked_by));
    // The test waits for this field to be set, so it also signals that the popup exists.
    popup_view = popup_browser_view;
    return place_popup;
  }

 private:
  IMPLEMENT_REFCOUNTING(OpenerViewDelegate);
};

// Given to the popup's view by the opener's delegate. Its one record shows that the framework
// really used the delegate it was handed, since nothing else in the test sets it.
class PopupViewDelegate : public CefBrowserViewDelegate {
 public:
  PopupViewDelegate() = default;
  PopupViewDelegate(const PopupViewDelegate&) = delete;
  PopupViewDelegate& operator=(const PopupViewDelegate&) = delete;

  CefRefPtr<CefBrowserView> created_view;

  void OnBrowserCreated(CefRefPtr<CefBrowserView> browser_view,
                        CefRefPtr<CefBrowser>) override {
    created_view = browser_view;
  }

 private:
  IMPLEMENT_REFCOUNTING(PopupViewDelegate);
};

TEST(ViewsPopupTest, PopupOfAViewGoesThroughTheViewDelegate) {
  if (!EnsureBrowserLayer())
    GTEST_SKIP() << "no display";
  FakeHttpServer server;
  server.Route("/", Html("<html><body>opener</body></html>"));
  server.Route("/popup", Html("<html><body>popup</body></html>"));
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<OpenerViewDelegate> opener_delegate = new OpenerViewDelegate();
  CefRefPtr<PopupViewDelegate> popup_delegate = new PopupViewDelegate();
  opener_delegate->popup_delegate = popup_delegate.get();
  CefRefPtr<CefBrowserView> opener_view = CefBrowserView::CreateBrowserView(
      client, server.url("/"), CefBrowserSettings(), nullptr, nullptr,
      opener_delegate);
  ASSERT_TRUE(opener_view);
  CefRefPtr<RecordingWindowDelegate> window_delegate =
      new RecordingWindowDelegate();
  CefRefPtr<CefWindow> opener_window =
      CefWindow::CreateTopLevelWindow(window_delegate);
  ASSERT_TRUE(opener_window);
  // The view's browser comes into being when the view joins a window, so the browser is fetched
  // only after this.
  opener_window->AddChildView(opener_view);
  CefRefPtr<CefBrowser> opener = opener_view->GetBrowser();
  ASSERT_TRUE(opener);
  // The opener has to be loaded before the script runs, so that '/popup' resolves against the
  // server's address.
  ASSERT_TRUE(RunUntil([&] { return !client->load_end_statuses.empty(); }));

  // The page keeps the popup's window object in window.opened, which later scripts use to read its
  // text and to close it. The closing 0 gives the script a simple result.
  ASSERT_TRUE(
      EvaluateInMainFrame(opener, "window.opened = window.open('/popup'); 0"));
  // The popup is created some time after the script has returned, so the loop has to run until the
  // delegate hears of it.
  ASSERT_TRUE(RunUntil([&] { return opener_delegate->popup_view; }));
  // The exact list also shows that each call came once and that neither was for developer tools.
  EXPECT_EQ(opener_delegate->events,
            (std::vector<std::string>{"GetDelegate", "PopupCreated"}));
  EXPECT_TRUE(opener_delegate->asked_by->IsSame(opener_view));
  CefRefPtr<CefBrowserView> popup_view = opener_delegate->popup_view;
  // The view got the delegate the opener's delegate chose.
  ASSERT_TRUE(popup_delegate->created_view);
  EXPECT_TRUE(popup_delegate->created_view->IsSame(popup_view));
  CefRefPtr<CefBrowser> popup = popup_view->GetBrowser();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->IsPopup());
  // The popup is tied to its opener by browser identifier, apart from the link between the views.
  EXPECT_EQ(popup->GetHost()->GetOpenerIdentifier(), opener->GetIdentifier());
  EXPECT_TRUE(CefBrowserView::GetForBrowser(popup)->IsSame(popup_view));

  // Not placed by the delegate: a shown window of its own.
  CefRefPtr<CefWindow> popup_window = popup_view->GetWindow();
  ASSERT_TRUE(popup_window);
  EXPECT_FALSE(popup_window->IsSame(opener_window));
  EXPECT_TRUE(RunUntil([&] { return popup_window->IsDrawn(); }));
  // Both pages come from the same server, so the opener may read the popup's document. The check
  // is repeated until the popup has loaded.
  EXPECT_TRUE(WaitForScript(
      opener, "window.opened.document.body.textContent === 'popup'"));

  // The page's close of its popup ends the popup's window, not the opener.
  EXPECT_TRUE(EvaluateInMainFrame(opener, "window.opened.close(); 0"));
  // The window is expected to go with its browser: once that closes, the reference held here
  // reports itself invalid.
  EXPECT_TRUE(RunUntil([&] { return !popup_window->IsValid(); }));
  EXPECT_TRUE(opener->IsValid());

  // Forced, so the page cannot hold up the close.
  opener->GetHost()->CloseBrowser(true);
  // The popup shares the opener's client, so that client hears two closes, one for each browser.
  // The window delegate belongs to the opener's window alone, so it hears one destruction. Waiting
  // for both keeps the teardown from running on past the end of the test.
  EXPECT_TRUE(RunUntil([&] {
    return client->Count("OnBeforeClose") == 2 &&
           window_delegate->Count("OnWindowDestroyed") == 1;
  }));
}

}  // namespace
}  // namespace test_support
