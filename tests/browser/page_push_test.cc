// An object the browser pushes as a "TavriCustomMsg" process message
// reaches the page's onCefCallback as data, in the frame it was sent to;
// messages of another layout and text that is no JSON object never reach
// the page, nor run as script.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_parser.h"
#include "include/cef_process_message.h"
#include "include/cef_values.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"

namespace {

using test_support::Html;
using test_support::TestClient;

constexpr char kPushes[] =
    "<script>window.pushes = [];"
    "window.onCefCallback = p => pushes.push(p);</script>";

// A message of the push's layout carrying |text|.
CefRefPtr<CefProcessMessage> Push(const std::string& text) {
  CefRefPtr<CefProcessMessage> message =
      CefProcessMessage::Create("TavriCustomMsg");
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  args->SetInt(0, 0);
  args->SetInt(1, 0);
  args->SetBool(2, true);
  args->SetString(3, text);
  return message;
}

class PagePushTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::EnsureBrowserLayer());
    server_.Route("/page.html",
                  Html(std::string(kPushes) +
                       "<iframe name='inner' src='/inner.html'></iframe>"));
    server_.Route("/inner.html", Html(kPushes));
    client_ = new TestClient();
    browser_ =
        test_support::CreateTestBrowser(server_.url("/page.html"), client_);
    ASSERT_TRUE(browser_);
    ASSERT_TRUE(test_support::RunUntil([&] {
      CefRefPtr<CefFrame> inner = browser_->GetFrameByName("inner");
      return inner &&
             inner->GetURL().ToString() == server_.url("/inner.html") &&
             !browser_->IsLoading();
    }));
    ASSERT_TRUE(test_support::WaitForScript(
        browser_, "frames[0] && frames[0].pushes && window.pushes"));
  }

  void TearDown() override {
    if (browser_) {
      EXPECT_TRUE(test_support::CloseTestBrowser(browser_, client_));
    }
  }

  // The JSON text of what the page of |window| was pushed.
  std::string PushesOf(const std::string& window) {
    std::optional<std::string> json = test_support::EvaluateInMainFrame(
        browser_, "JSON.stringify(" + window + ".pushes)");
    CefRefPtr<CefValue> text =
        json ? CefParseJSON(*json, JSON_PARSER_RFC) : nullptr;
    return text ? text->GetString().ToString() : "<none>";
  }

  test_support::FakeHttpServer server_;
  CefRefPtr<TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(PagePushTest, ObjectsReachTheFramesPageAsData) {
  CefRefPtr<CefFrame> main = browser_->GetMainFrame();
  struct Case {
    const char* name;
    std::function<CefRefPtr<CefProcessMessage>()> message;
  };
  const Case dropped[] = {
      {"script after an object",
       [] { return Push("{\"a\":1});window.ran=1;({\"b\":2}"); }},
      {"a list", [] { return Push("[1,2]"); }},
      {"a number", [] { return Push("42"); }},
      {"no JSON", [] { return Push("onCefCallback"); }},
      {"three arguments",
       [] {
         CefRefPtr<CefProcessMessage> message = Push("{\"a\":1}");
         message->GetArgumentList()->SetSize(3);
         return message;
       }},
      {"the text as a number",
       [] {
         CefRefPtr<CefProcessMessage> message = Push("{\"a\":1}");
         message->GetArgumentList()->SetInt(3, 7);
         return message;
       }},
  };
  for (const Case& c : dropped)
    main->SendProcessMessage(PID_RENDERER, c.message());
  // Quotes and text beyond ASCII arrive as they were written.
  const std::string pushed =
      "{\"funcName\":\"ScreenRelayPos\",\"params\":{\"screen_id\":1,"
      "\"note\":\"\\\"共享\\\"\",\"x\":1.5}}";
  main->SendProcessMessage(PID_RENDERER, Push(pushed));
  browser_->GetFrameByName("inner")->SendProcessMessage(
      PID_RENDERER, Push("{\"funcName\":\"inner\",\"params\":{}}"));

  // Messages arrive in order: once the inner frame has its push, the main
  // frame had all of its own.
  ASSERT_TRUE(
      test_support::WaitForScript(browser_, "frames[0].pushes.length == 1"));
  EXPECT_EQ(PushesOf("window"), "[" + pushed + "]");
  EXPECT_EQ(PushesOf("frames[0]"), "[{\"funcName\":\"inner\",\"params\":{}}]");
  EXPECT_EQ(test_support::EvaluateInMainFrame(browser_, "typeof window.ran"),
            "\"undefined\"");
}

}  // namespace
