// The frame table of a page with a same-origin and a cross-origin iframe:
// what the browser reports comes from the web process, not from page
// script; script and messages reach the frame they are sent to; a
// main-frame navigation drops the old sub-frames.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_process_message.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"

namespace {

using test_support::Html;
using test_support::TestClient;

class BrowserFramesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::EnsureBrowserLayer());
    main_server_.Route("/main.html",
                       Html("<title>frames</title>"
                            "<iframe name='same' src='/child.html'></iframe>"
                            "<iframe name='cross' src='" +
                            other_server_.url("/cross.html") + "'></iframe>"));
    // The child pretends to be something else as soon as it runs.
    main_server_.Route("/child.html",
                       Html("<script>window.name = 'evil';"
                            "history.pushState({}, '', '/faked.html');"
                            "</script><p>child</p>"));
    main_server_.Route("/plain.html", Html("<title>plain</title>"));
    other_server_.Route("/cross.html", Html("<p>cross</p>"));
  }

  // Opens the page and waits until the web process reported all three
  // frames.
  void OpenPage() {
    client_ = new TestClient();
    browser_ = test_support::CreateTestBrowser(main_server_.url("/main.html"),
                                               client_);
    ASSERT_TRUE(browser_);
    ASSERT_TRUE(test_support::RunUntil([&] {
      return browser_->GetFrameCount() == 3 &&
             !client_->loading_states.empty() &&
             !client_->loading_states.back();
    }));
  }

  void TearDown() override {
    if (browser_) {
      EXPECT_TRUE(test_support::CloseTestBrowser(browser_, client_));
    }
  }

  // Runs |code| in |frame| and waits for the process message it sends
  // back through the probe; the message's first argument.
  std::string AskFrame(CefRefPtr<CefFrame> frame,
                       const std::string& expression,
                       std::string* from_frame = nullptr) {
    const size_t before = client_->messages.size();
    frame->ExecuteJavaScript(
        "__solvendaProbe.send('answer', [String(" + expression + ")]);",
        "test://ask", 1);
    if (!test_support::RunUntil(
            [&] { return client_->messages.size() > before; })) {
      return "<no answer>";
    }
    const test_support::ReceivedMessage& answer = client_->messages.back();
    if (from_frame)
      *from_frame = answer.frame_id;
    return answer.message->GetArgumentList()->GetString(0).ToString();
  }

  test_support::FakeHttpServer main_server_;
  test_support::FakeHttpServer other_server_;
  CefRefPtr<TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(BrowserFramesTest, TableListsEveryFrameWithEngineIdentity) {
  OpenPage();
  CefBrowser::IdentifierList ids;
  browser_->GetFrameIdentifiers(ids);
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(std::set<CefString>(ids.begin(), ids.end()).size(), 3u);

  CefRefPtr<CefFrame> main = browser_->GetMainFrame();
  ASSERT_TRUE(main);
  EXPECT_TRUE(main->IsMain());
  EXPECT_EQ(ids[0], main->GetIdentifier());
  EXPECT_FALSE(main->GetParent());
  EXPECT_EQ(main->GetURL().ToString(), main_server_.url("/main.html"));
  for (const CefString& id : ids) {
    CefRefPtr<CefFrame> frame = browser_->GetFrameByIdentifier(id);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetIdentifier(), id);
    EXPECT_TRUE(frame->IsValid());
    EXPECT_EQ(frame->IsMain(), id == main->GetIdentifier());
    EXPECT_TRUE(frame->GetBrowser()->IsSame(browser_));
    if (!frame->IsMain()) {
      EXPECT_EQ(frame->GetParent()->GetIdentifier(), main->GetIdentifier());
    }
  }
  EXPECT_FALSE(browser_->GetFrameByIdentifier("12345"));
  EXPECT_FALSE(browser_->GetFrameByIdentifier("not a number"));
}

TEST_F(BrowserFramesTest, PageScriptCannotRenameOrMoveAFrame) {
  OpenPage();
  // The same-origin child set window.name and pushed another URL; the
  // browser still knows it by its element's name and its real document.
  CefRefPtr<CefFrame> same = browser_->GetFrameByName("same");
  ASSERT_TRUE(same);
  EXPECT_FALSE(browser_->GetFrameByName("evil"));
  EXPECT_EQ(same->GetName().ToString(), "same");
  EXPECT_EQ(same->GetURL().ToString(), main_server_.url("/child.html"));

  // The frame's script itself agrees it was renamed, so the check above is
  // not vacuous.
  EXPECT_EQ(AskFrame(same, "window.name"), "evil");

  CefRefPtr<CefFrame> cross;
  for (const CefString& id : [&] {
         CefBrowser::IdentifierList ids;
         browser_->GetFrameIdentifiers(ids);
         return ids;
       }()) {
    CefRefPtr<CefFrame> frame = browser_->GetFrameByIdentifier(id);
    if (frame->GetURL().ToString() == other_server_.url("/cross.html"))
      cross = frame;
  }
  ASSERT_TRUE(cross);
  EXPECT_FALSE(cross->IsMain());
}

TEST_F(BrowserFramesTest, ExecuteJavaScriptRunsInTheFrameItIsSentTo) {
  OpenPage();
  CefBrowser::IdentifierList ids;
  browser_->GetFrameIdentifiers(ids);
  ASSERT_EQ(ids.size(), 3u);
  for (const CefString& id : ids) {
    SCOPED_TRACE(id.ToString());
    CefRefPtr<CefFrame> frame = browser_->GetFrameByIdentifier(id);
    std::string sender;
    // location.href of a pushState'd child is the faked URL: the script's
    // own view, which the table above deliberately ignores.
    const std::string origin = AskFrame(frame, "location.origin", &sender);
    EXPECT_EQ(sender, id.ToString());
    EXPECT_EQ(AskFrame(frame, "__solvendaProbe.frameId()"), id.ToString());
    const std::string expected_origin = frame->GetURL().ToString().substr(
        0, frame->GetURL().ToString().find('/', 7));
    EXPECT_EQ(origin, expected_origin);
  }
}

TEST_F(BrowserFramesTest, ProcessMessagesReachTheFramesWebProcess) {
  OpenPage();
  CefRefPtr<CefFrame> same = browser_->GetFrameByName("same");
  ASSERT_TRUE(same);

  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("hello");
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  args->SetInt(0, 7);
  args->SetString(1, "seven");
  args->SetBool(2, true);
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  dict->SetDouble("half", 0.5);
  args->SetDictionary(3, dict);
  same->SendProcessMessage(PID_RENDERER, message);

  CefRefPtr<CefSharedProcessMessageBuilder> builder =
      CefSharedProcessMessageBuilder::Create("bulk", 4096);
  ASSERT_TRUE(builder->IsValid());
  static_cast<unsigned char*>(builder->Memory())[4095] = 0xAB;
  same->SendProcessMessage(PID_RENDERER, builder->Build());

  // Messages to a page arrive in order, so the question comes after both.
  EXPECT_EQ(AskFrame(same,
                     "JSON.stringify(__solvendaProbe.messages.map("
                     "m => [m.name, m.args, m.bytes]))"),
            "[[\"hello\",[7,\"seven\",true,{\"half\":0.5}],0],"
            "[\"bulk\",[],4096]]");
  // The main frame got none of them.
  EXPECT_EQ(
      AskFrame(browser_->GetMainFrame(), "__solvendaProbe.messages.length"),
      "0");
}

TEST_F(BrowserFramesTest, MainFrameNavigationDropsOldSubFrames) {
  OpenPage();
  CefRefPtr<CefFrame> main = browser_->GetMainFrame();
  CefRefPtr<CefFrame> same = browser_->GetFrameByName("same");
  ASSERT_TRUE(same && same->IsValid());
  const CefString main_id = main->GetIdentifier();

  main->LoadURL(main_server_.url("/plain.html"));
  ASSERT_TRUE(test_support::RunUntil([&] {
    return browser_->GetFrameCount() == 1 &&
           browser_->GetMainFrame()->GetURL().ToString() ==
               main_server_.url("/plain.html");
  }));
  EXPECT_FALSE(same->IsValid());
  EXPECT_FALSE(browser_->GetFrameByName("same"));
  // The main frame keeps its identity across its own navigations.
  EXPECT_EQ(browser_->GetMainFrame()->GetIdentifier(), main_id);
  EXPECT_TRUE(main->IsValid());
}

TEST_F(BrowserFramesTest, CommittedUrlNamesTheShownDocumentUntilTheNextOne) {
  // The next page's answer waits until the test lets it go.
  std::mutex mutex;
  std::condition_variable released_event;
  bool released = false;
  main_server_.Route("/slow.html", [&](const test_support::RecordedRequest&) {
    std::unique_lock<std::mutex> lock(mutex);
    released_event.wait(lock, [&] { return released; });
    return Html("<title>slow</title>");
  });
  // Also on a failed assertion, so that the server can stop.
  struct Release {
    std::function<void()> run;
    ~Release() { run(); }
  } release{[&] {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
    released_event.notify_all();
  }};
  OpenPage();
  CefRefPtr<CefFrame> main = browser_->GetMainFrame();
  CefRefPtr<CefFrame> same = browser_->GetFrameByName("same");
  ASSERT_TRUE(same);
  EXPECT_EQ(same->GetCommittedURL().ToString(),
            main_server_.url("/child.html"));

  main->LoadURL(main_server_.url("/slow.html"));
  // The view's address moves at once, while the old page still runs.
  ASSERT_TRUE(test_support::RunUntil([&] {
    return main->GetURL().ToString() == main_server_.url("/slow.html");
  }));
  EXPECT_EQ(main->GetCommittedURL().ToString(), main_server_.url("/main.html"));
  // Readable from another thread too.
  EXPECT_EQ(std::async(std::launch::async,
                       [&] { return main->GetCommittedURL().ToString(); })
                .get(),
            main_server_.url("/main.html"));

  release.run();
  EXPECT_TRUE(test_support::RunUntil([&] {
    return main->GetCommittedURL().ToString() == main_server_.url("/slow.html");
  }));
}

}  // namespace
