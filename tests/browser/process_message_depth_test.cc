// Nested lists in process messages, both ways between the browser and the
// web-process extension's test probe: a list at the wire's nesting limit
// arrives whole, one level more is refused by the sender. The limit keeps
// the whole message within what GVariant accepts from another process.
#include <gtest/gtest.h>

#include <string>

#include "include/cef_browser.h"
#include "include/cef_process_message.h"
#include "include/cef_values.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/fake_http_server.h"

namespace {

using test_support::Html;
using test_support::TestClient;

// Lists inside a message's argument list that ipc::kMaxDepth allows.
constexpr int kLimit = 32;

// An argument list whose first item nests |levels| lists, the innermost
// holding the string "bottom".
CefRefPtr<CefListValue> NestedArguments(int levels) {
  CefRefPtr<CefListValue> inner = CefListValue::Create();
  inner->SetString(0, "bottom");
  for (int i = 1; i < levels; ++i) {
    CefRefPtr<CefListValue> outer = CefListValue::Create();
    outer->SetList(0, inner);
    inner = outer;
  }
  CefRefPtr<CefListValue> arguments = CefListValue::Create();
  arguments->SetList(0, inner);
  return arguments;
}

// How many lists nest in |arguments|' first item down to "bottom"; -1 when
// the chain is broken.
int NestingOf(CefRefPtr<CefListValue> arguments) {
  int levels = 0;
  CefRefPtr<CefListValue> current = arguments;
  while (current && current->GetSize() == 1 &&
         current->GetType(0) == VTYPE_LIST) {
    current = current->GetList(0);
    ++levels;
  }
  if (!current || current->GetType(0) != VTYPE_STRING ||
      current->GetString(0).ToString() != "bottom") {
    return -1;
  }
  return levels;
}

// The same walk in page script, over the probe's record of message |name|:
// -1 when it did not arrive, -2 when it arrived broken.
std::string PageNestingScript(const std::string& name) {
  return "(() => {"
         "  const m = __solvendaProbe.messages.find(m => m.name == '" +
         name +
         "');"
         "  if (!m) return -1;"
         "  let a = m.args, n = 0;"
         "  while (a.length == 1 && Array.isArray(a[0])) { a = a[0]; ++n; }"
         "  return a[0] === 'bottom' ? n : -2;"
         "})()";
}

class ProcessMessageDepthTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test_support::EnsureBrowserLayer());
    server_.Route("/page.html", Html("<title>depth</title><p>depth</p>"));
    client_ = new TestClient();
    browser_ =
        test_support::CreateTestBrowser(server_.url("/page.html"), client_);
    ASSERT_TRUE(browser_);
    // The page itself, not the empty document before it: the probe's
    // record starts anew with each document.
    ASSERT_TRUE(test_support::RunUntil([&] {
      return browser_->GetMainFrame()->GetURL().ToString() ==
                 server_.url("/page.html") &&
             !browser_->IsLoading();
    }));
    ASSERT_TRUE(test_support::WaitForScript(
        browser_,
        "document.title == 'depth' && typeof __solvendaProbe == 'object'"));
  }

  void TearDown() override {
    if (browser_) {
      EXPECT_TRUE(test_support::CloseTestBrowser(browser_, client_));
    }
  }

  // The message named |name| the browser got, or null.
  CefRefPtr<CefProcessMessage> Received(const std::string& name) const {
    for (const test_support::ReceivedMessage& message : client_->messages) {
      if (message.name == name)
        return message.message;
    }
    return nullptr;
  }

  test_support::FakeHttpServer server_;
  CefRefPtr<TestClient> client_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(ProcessMessageDepthTest, BrowserToPageUpToTheLimit) {
  struct Case {
    int levels;
    bool arrives;
  };
  const Case cases[] = {{kLimit, true}, {kLimit + 1, false}};
  CefRefPtr<CefFrame> main = browser_->GetMainFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    const std::string name = "deep" + std::to_string(c.levels);
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
    CefRefPtr<CefListValue> arguments = NestedArguments(c.levels);
    ASSERT_EQ(c.levels, NestingOf(arguments));
    message->GetArgumentList()->SetList(0, arguments->GetList(0));
    main->SendProcessMessage(PID_RENDERER, message);
    if (c.arrives) {
      ASSERT_TRUE(test_support::WaitForScript(
          browser_, PageNestingScript(name) + " != -1"));
    } else {
      // Messages to a frame arrive in order: once this one is there, the
      // deep one would be too.
      const std::string sync = "sync" + std::to_string(c.levels);
      main->SendProcessMessage(PID_RENDERER, CefProcessMessage::Create(sync));
      ASSERT_TRUE(test_support::WaitForScript(
          browser_,
          "__solvendaProbe.messages.some(m => m.name == '" + sync + "')"));
    }
    EXPECT_EQ(
        std::to_string(c.arrives ? c.levels : -1),
        test_support::EvaluateInMainFrame(browser_, PageNestingScript(name)));
  }
}

TEST_F(ProcessMessageDepthTest, PageToBrowserUpToTheLimit) {
  // Script that sends |name| with arguments nesting |levels| lists and
  // gives back what send did.
  auto send = [](const std::string& name, int levels) {
    return "(() => {"
           "  let inner = ['bottom'];"
           "  for (let i = 1; i < " +
           std::to_string(levels) +
           "; ++i) inner = [inner];"
           "  try { __solvendaProbe.send('" +
           name +
           "', [inner]); return 'sent'; }"
           "  catch (e) { return e.name; }"
           "})()";
  };

  // At the limit: sent without complaint and received whole.
  EXPECT_EQ("\"sent\"",
            test_support::EvaluateInMainFrame(browser_, send("deep", kLimit)));
  ASSERT_TRUE(test_support::RunUntil([&] { return Received("deep"); }));
  EXPECT_EQ(kLimit, NestingOf(Received("deep")->GetArgumentList()));

  // One more level: the probe's send refuses it, and nothing goes out.
  EXPECT_EQ("\"TypeError\"", test_support::EvaluateInMainFrame(
                                 browser_, send("deeper", kLimit + 1)));
  EXPECT_EQ("\"sent\"",
            test_support::EvaluateInMainFrame(browser_, send("sync", 1)));
  ASSERT_TRUE(test_support::RunUntil([&] { return Received("sync"); }));
  EXPECT_FALSE(Received("deeper"));
}

}  // namespace
