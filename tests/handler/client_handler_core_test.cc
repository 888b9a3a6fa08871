// The client handler's own bookkeeping in real browsers: relays to the
// window's delegate, the router and the task thread's life span, the
// renderer's focus message, and the type lookups.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_message_loop_std.h"
#include "handler/client_download_image_callback.h"
#include "handler/client_handler_std.h"
#include "handler/default_client_handler.h"
#include "include/base/cef_bind.h"
#include "include/cef_image.h"
#include "include/cef_process_message.h"
#include "include/cef_task.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/recording_handler_delegate.h"

namespace client {
namespace {

using test_support::FakeHttpServer;
using test_support::Html;
using test_support::RecordingHandlerDelegate;
using test_support::RunUntil;

// The name the system shows for a thread (at most 15 bytes).
std::string ThreadName(cef_platform_thread_id_t tid) {
  // Linux keeps the name in this file, followed by a line end that getline removes. If the thread
  // is gone the file does not open and the result is an empty string.
  std::ifstream comm("/proc/self/task/" + std::to_string(tid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// One handler, one recording delegate and one local server serve all browsers of a test. Open
// records each browser in browsers_, and TearDown closes those a test has left, so a test that
// fails halfway leaves none behind. The delegate's lists cover all browsers together, so a test
// that opens two must count from where the first ended.
class ClientHandlerCoreTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "no display";
    // The route has to exist before a browser opens, because Open loads this page and the tests
    // expect its title, "Lesson".
    server_.Route("/page", Html("<html><head><title>Lesson</title></head>"
                                "<body>page</body></html>"));
    handler_ = new ClientHandlerStd(&delegate_, true, server_.url("/page"));
  }

  void TearDown() override {
    // A slot that a test closed itself is null by now and still passes through Close, which
    // expects CloseAndWait to return true for it too.
    for (CefRefPtr<CefBrowser>& browser : browsers_)
      Close(browser);
    // The handler is null when SetUp skipped the test, since TearDown runs even then. Detaching
    // comes after the closing above, because a detached delegate receives no further events.
    if (handler_)
      handler_->DetachDelegate();
  }

  CefRefPtr<CefBrowser> Open() {
    // Taken before the browser is created, so that no loading event of the new browser can be
    // missed in the count.
    const int loaded = static_cast<int>(delegate_.loading_states.size());
    CefRefPtr<CefBrowser> browser =
        test_support::CreateTestBrowser(server_.url("/page"), handler_);
    if (!browser)
      return nullptr;
    // Stored before the wait, so TearDown closes the browser even if the page never finishes
    // loading.
    browsers_.push_back(browser);
    // Loading starts and ends once.
    if (!RunUntil([&] {
          // With no earlier states, {true} is not enough and {true, false} is. For a second
          // browser after those two, the wait goes on until there are four states and the last is
          // false.
          return static_cast<int>(delegate_.loading_states.size()) >=
                     loaded + 2 &&
                 !delegate_.loading_states.back();
        })) {
      return nullptr;
    }
    return browser;
  }

  // Takes the slot by reference, so that clearing it marks the browser as closed and drops the
  // reference held in browsers_. Pass the element of browsers_, not a copy of it.
  void Close(CefRefPtr<CefBrowser>& browser) {
    EXPECT_TRUE(delegate_.CloseAndWait(browser));
    browser = nullptr;
  }

  // Declared first, so the loop exists before the other members and is destroyed after them.
  MainMessageLoopStd main_loop_;
  FakeHttpServer server_;
  // The handler is given a plain pointer to this delegate, so the delegate is declared before the
  // handler and outlives the fixture's reference to it.
  RecordingHandlerDelegate delegate_;
  CefRefPtr<ClientHandlerStd> handler_;
  std::vector<CefRefPtr<CefBrowser>> browsers_;
};

TEST_F(ClientHandlerCoreTest, BrowserEventsReachTheDelegateOnTheMainThread) {
  CefRefPtr<CefBrowser> browser = Open();
  ASSERT_TRUE(browser);
  // Open waits only for the loading state, and the title may arrive later, so it needs a wait of
  // its own.
  ASSERT_TRUE(RunUntil([&] { return !delegate_.titles.empty(); }));

  EXPECT_EQ(delegate_.events.front(), "OnBrowserCreated");
  EXPECT_EQ(delegate_.titles.back(), "Lesson");
  ASSERT_FALSE(delegate_.addresses.empty());
  EXPECT_EQ(delegate_.addresses.back(), server_.url("/page"));
  EXPECT_TRUE(delegate_.loading_states.front());

  // A sub-frame's address is not the window's.
  const size_t addresses = delegate_.addresses.size();
  // The closing 0 makes the script's result a plain number instead of the element that appendChild
  // returns.
  ASSERT_TRUE(test_support::EvaluateInMainFrame(
      browser,
      "var f = document.createElement('iframe'); f.src = '/page';"
      "document.body.appendChild(f); 0"));
  ASSERT_TRUE(RunUntil([&] { return browser->GetFrameCount() >= 2; }));
  // The frame count rises before the frame's page has loaded. Waiting for the inner title makes
  // sure the navigation is over, so an address wrongly relayed for it would have had its chance to
  // arrive. The page comes from the same origin, so its document can be read.
  ASSERT_TRUE(test_support::WaitForScript(
      browser,
      "document.querySelector('iframe').contentDocument.title"
      " === 'Lesson'"));
  EXPECT_EQ(delegate_.addresses.size(), addresses);

  Close(browsers_[0]);
  EXPECT_EQ(delegate_.Count("OnBrowserCreated"), 1);
  EXPECT_EQ(delegate_.Count("OnBrowserClosed"), 1);
  EXPECT_EQ(delegate_.events.back(), "OnBrowserClosed");
  // Read after the browser has closed, so the check covers its whole life, the closing events
  // included.
  EXPECT_EQ(delegate_.off_main_thread_calls.load(), 0);
}

TEST_F(ClientHandlerCoreTest, NotifyFromAnotherThreadIsRelayedToTheMainThread) {
  CefRefPtr<CefImage> image = CefImage::CreateImage();
  // The second region spans x from 80 to 100, the right end of the first, and cuts a part that
  // cannot be dragged out of the bar.
  const std::vector<CefDraggableRegion> regions = {
      CefDraggableRegion(CefRect(0, 0, 100, 30), true),
      CefDraggableRegion(CefRect(80, 0, 20, 30), false)};
  CefRefPtr<ClientHandlerStd> handler = handler_;
  // The order of these calls is the order of the expected events below; change both together.
  std::thread worker([&] {
    handler->NotifyTitle("title from a worker");
    handler->NotifyAddress("http://tests/loading");
    handler->NotifyLoadingState(true, false, false);
    handler->NotifyFullscreen(true);
    handler->NotifyAutoResize(CefSize(320, 240));
    handler->NotifyContentsBounds(CefRect(1, 2, 3, 4));
    handler->NotifyDraggableRegions(regions);
    handler->NotifyTakeFocus(true);
    handler->NotifyFavicon(image);
  });
  // After the join no other thread touches the delegate, so its list can be read here. That it is
  // still empty shows the worker did not call the delegate directly.
  worker.join();
  // Nothing arrives before the main loop runs the posted work.
  EXPECT_TRUE(delegate_.events.empty());

  ASSERT_TRUE(RunUntil([&] { return delegate_.events.size() == 9; }));
  const std::vector<std::string> expected = {"OnSetTitle",
                                             "OnSetAddress",
                                             "OnSetLoadingState",
                                             "OnSetFullscreen",
                                             "OnAutoResize",
                                             "OnContentsBounds",
                                             "OnSetDraggableRegions",
                                             "OnTakeFocus",
                                             "OnSetFavicon"};
  EXPECT_EQ(delegate_.events, expected);
  EXPECT_EQ(delegate_.titles.back(), "title from a worker");
  EXPECT_EQ(delegate_.addresses.back(), "http://tests/loading");
  EXPECT_EQ(delegate_.auto_sizes.back(), CefSize(320, 240));
  EXPECT_EQ(delegate_.contents_bounds.back(), CefRect(1, 2, 3, 4));
  EXPECT_EQ(delegate_.draggable_regions.back(), regions);
  EXPECT_TRUE(delegate_.take_focus.back());
  EXPECT_TRUE(delegate_.fullscreen_states.back());
  // Compares pointers: the window must get the very image that was passed in, not a copy.
  EXPECT_EQ(delegate_.favicons.back().get(), image.get());
  EXPECT_EQ(delegate_.off_main_thread_calls.load(), 0);
}

TEST_F(ClientHandlerCoreTest, DetachedDelegateHearsNothingMore) {
  handler_->NotifyTitle("before");
  // On the main thread the title arrives during the call itself; no loop has run in between.
  ASSERT_EQ(delegate_.titles.size(), 1u);

  CefRefPtr<ClientHandlerStd> handler = handler_;
  bool marker = false;
  // This relay is posted while the delegate is still attached but runs after it is detached. The
  // handler therefore has to look at its delegate when the task runs, not only when it is posted.
  std::thread worker([&] { handler->NotifyTitle("queued before detaching"); });
  worker.join();
  handler_->DetachDelegate();
  // Tasks run in posting order: once the marker ran, the relay has too.
  main_loop_.PostClosure(base::BindOnce([](bool* seen) { *seen = true; },
                                        base::Unretained(&marker)));
  ASSERT_TRUE(RunUntil([&] { return marker; }));
  handler_->NotifyTitle("after");
  EXPECT_EQ(delegate_.titles, std::vector<std::string>{"before"});

  CefRect rect;
  // With no delegate to ask, the answer is false, not a stale rectangle.
  EXPECT_FALSE(handler_->GetRootWindowScreenRect(nullptr, rect));
}

TEST_F(ClientHandlerCoreTest, ScreenRectAndFocusAskTheDelegate) {
  CefRect rect;
  EXPECT_FALSE(handler_->GetRootWindowScreenRect(nullptr, rect));
  delegate_.has_screen_rect = true;
  delegate_.screen_rect = CefRect(10, 20, 300, 400);
  EXPECT_TRUE(handler_->GetRootWindowScreenRect(nullptr, rect));
  EXPECT_EQ(rect, CefRect(10, 20, 300, 400));

  // Without "no-activate" the first navigation does not block focus.
  delegate_.cancel_focus = false;
  EXPECT_FALSE(handler_->OnSetFocus(nullptr, FOCUS_SOURCE_NAVIGATION));
  delegate_.cancel_focus = true;
  EXPECT_TRUE(handler_->OnSetFocus(nullptr, FOCUS_SOURCE_SYSTEM));
  // Both calls asked the delegate, so the two different answers came from its cancel_focus value
  // and not from a shortcut in the handler.
  EXPECT_EQ(delegate_.Count("OnSetFocus"), 2);
}

TEST_F(ClientHandlerCoreTest, RouterAndTaskThreadLiveFromFirstToLastBrowser) {
  EXPECT_FALSE(handler_->message_router());
  EXPECT_FALSE(handler_->task_thread());

  CefRefPtr<CefBrowser> first = Open();
  ASSERT_TRUE(first);
  // These references outlive the handler's own. They allow the stopped thread to be questioned
  // after the last browser has closed, and they keep its address from being reused, which would
  // make the final comparison with the new thread meaningless.
  CefRefPtr<CefMessageRouterBrowserSide> router = handler_->message_router();
  CefRefPtr<CefThread> thread = handler_->task_thread();
  ASSERT_TRUE(router);
  ASSERT_TRUE(thread);
  EXPECT_TRUE(thread->IsRunning());
  // The expected text is exactly 15 characters long, the most the system keeps of a thread's name.
  EXPECT_EQ(ThreadName(thread->GetPlatformThreadId()), "BrowserTaskThre");
  EXPECT_EQ(handler_->browser_count(), 1);

  // The page's queries reach the router and the bridge's handler, which
  // answers each through the page's success path (this page's origin is
  // not one the bridge serves).
  ASSERT_TRUE(test_support::EvaluateInMainFrame(
      first,
      "window.cefQuery({request: '{\"funcName\":\"Nothing\"}',"
      " onSuccess: function(r) { window.answer = r; },"
      " onFailure: function(c, m) { window.answer = 'failure'; }}); 0"));
  ASSERT_TRUE(test_support::WaitForScript(first, "window.answer"));
  // The result is the page's string written as JSON, hence the escaped quotes; the page itself
  // holds {"code":-1,"data":"Untrusted origin"}. Had the query taken the failure path, the text
  // would be "failure".
  EXPECT_EQ(test_support::EvaluateInMainFrame(first, "window.answer"),
            "\"{\\\"code\\\":-1,\\\"data\\\":\\\"Untrusted origin\\\"}\"");

  CefRefPtr<CefBrowser> second = Open();
  ASSERT_TRUE(second);
  EXPECT_EQ(handler_->browser_count(), 2);
  // A second browser joins the existing router and thread; replacing them here would cut off the
  // first browser.
  EXPECT_EQ(handler_->message_router().get(), router.get());
  EXPECT_EQ(handler_->task_thread().get(), thread.get());

  Close(browsers_[0]);
  // One browser is left, so the router and the thread must survive. Only the drop from one to zero
  // ends them.
  EXPECT_EQ(handler_->browser_count(), 1);
  EXPECT_EQ(handler_->message_router().get(), router.get());
  EXPECT_TRUE(thread->IsRunning());

  Close(browsers_[1]);
  EXPECT_EQ(handler_->browser_count(), 0);
  EXPECT_FALSE(handler_->message_router());
  EXPECT_FALSE(handler_->task_thread());
  // Letting go of the thread object would not be enough; the thread itself must have stopped by
  // the time the last browser is closed.
  EXPECT_FALSE(thread->IsRunning());

  // A new browser gets a new router and thread.
  ASSERT_TRUE(Open());
  EXPECT_TRUE(handler_->message_router());
  ASSERT_TRUE(handler_->task_thread());
  EXPECT_NE(handler_->task_thread().get(), thread.get());
}

TEST_F(ClientHandlerCoreTest, FocusedNodeMessagesAreConsumed) {
  CefRefPtr<CefBrowser> browser = Open();
  ASSERT_TRUE(browser);
  // The message carries no arguments, and the handler must still report it as handled. The second
  // message shows that an unknown name is answered with false.
  EXPECT_TRUE(handler_->OnProcessMessageReceived(
      browser, browser->GetMainFrame(), PID_RENDERER,
      CefProcessMessage::Create("ClientRenderer.FocusedNodeChanged")));
  EXPECT_FALSE(handler_->OnProcessMessageReceived(
      browser, browser->GetMainFrame(), PID_RENDERER,
      CefProcessMessage::Create("SomethingElse")));
}

TEST_F(ClientHandlerCoreTest, LookupsKnowTheirOwnClasses) {
  CefRefPtr<DefaultClientHandler> other = new DefaultClientHandler(true);
  EXPECT_EQ(ClientHandlerStd::GetForClient(handler_).get(), handler_.get());
  // Each class's lookup gives null for the other's handler instead of a wrongly cast pointer,
  // while the lookup of the base class finds both kinds.
  EXPECT_FALSE(ClientHandlerStd::GetForClient(other));
  EXPECT_EQ(DefaultClientHandler::GetForClient(other).get(), other.get());
  EXPECT_FALSE(DefaultClientHandler::GetForClient(handler_));
  EXPECT_EQ(BaseClientHandler::GetForClient(other).get(), other.get());
  EXPECT_TRUE(other->use_alloy_style());
  // A client for which the base lookup has no handler also gives null, so callers must test the
  // result.
  EXPECT_FALSE(BaseClientHandler::GetForClient(new test_support::TestClient()));

  CefRefPtr<CefBrowser> browser = Open();
  ASSERT_TRUE(browser);
  // This lookup starts from a browser rather than from a client, which is why the test has to open
  // a real one.
  EXPECT_EQ(BaseClientHandler::GetForBrowser(browser).get(), handler_.get());
}

TEST_F(ClientHandlerCoreTest, DownloadedFaviconReachesTheWindow) {
  CefRefPtr<ClientDownloadImageCallback> callback =
      new ClientDownloadImageCallback(handler_);
  // A failed download, with status 404 and no image, must leave the window's icon alone.
  callback->OnDownloadImageFinished("http://a.example/favicon.ico", 404,
                                    nullptr);
  EXPECT_EQ(delegate_.Count("OnSetFavicon"), 0);
  CefRefPtr<CefImage> image = CefImage::CreateImage();
  callback->OnDownloadImageFinished("http://a.example/favicon.ico", 200, image);
  // The callback runs on the main thread, so the icon is there as soon as the call returns and no
  // wait is needed.
  ASSERT_EQ(delegate_.favicons.size(), 1u);
  EXPECT_EQ(delegate_.favicons[0].get(), image.get());
}

}  // namespace
}  // namespace client
