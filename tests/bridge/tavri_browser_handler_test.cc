// The query handler as the page meets it: every request shape gets its
// exact reply envelope; huge, deep and broken requests are answered without
// harm; a burst is answered once per query and in order; frames the bridge
// does not trust are refused before anything runs; pushes reach only the
// frame that asked while it shows a trusted page; the client's own data:
// page is served, another data: page is not; the session's logs leave when
// asked, after a class and when the browser closes.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/browser_callback.h"
#include "bridge/client_pages.h"
#include "diagnostics/file_logger.h"
#include "diagnostics/log_uploader.h"
#include "include/cef_parser.h"
#include "include/cef_testing.h"
#include "include/views/cef_display.h"
#include "tests/bridge/bridge_fixture.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/main_context_env.h"
#include "util/app_settings.h"

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;

// The uploads FileLogger::UploadLogs hands on, with when they came.
class RecordingUploader : public LogUploader {
 public:
  void Upload(const LogUploadRequest& request) override {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    times_.push_back(Clock::now());
  }
  std::vector<LogUploadRequest> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  Clock::time_point time(size_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return times_.at(index);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogUploadRequest> requests_;
  std::vector<Clock::time_point> times_;
};

// A JavaScript string literal of |text| (ASCII-safe JSON is JavaScript).
std::string JsString(const std::string& text) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetString(text);
  return CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
}

class BridgeHandlerTest : public BridgeFixture {
 protected:
  void SetUp() override {
    BridgeFixture::SetUp();
    server_.Route("/page.html", Html(std::string(kAskScript) + "<p>page</p>"));
  }
  bool OpenPage() { return Open(server_.url("/page.html")); }
};

TEST_F(BridgeHandlerTest, EveryRequestShapeGetsItsExactReply) {
  ASSERT_TRUE(OpenPage());
  const std::string not_dictionary = "Request is not dictionary, request: ";
  const std::string unknown = "Cannot find funcName: ";
  const struct {
    const char* request;  // a JavaScript expression
    std::string reply;
  } cases[] = {
      {"''", ReplyText(-1, not_dictionary)},
      {"'[1,2]'", ReplyText(-1, not_dictionary + "[1,2]")},
      {"'\"RunCNE\"'", ReplyText(-1, not_dictionary + "\"RunCNE\"")},
      {"'{\"funcName\":'", ReplyText(-1, not_dictionary + "{\"funcName\":")},
      {"'{\"funcName\":\"RunCNE\",}'",
       ReplyText(-1, not_dictionary + "{\"funcName\":\"RunCNE\",}")},
      {"'{\"funcName\":\"runcne\"}'", ReplyText(-1, unknown + "runcne")},
      {"'{\"funcName\":\"NoSuchFunction\",\"params\":{}}'",
       ReplyText(-1, unknown + "NoSuchFunction")},
      {"'{\"params\":{}}'", ReplyText(-1, unknown)},
      {"'{\"funcName\":7}'", ReplyText(-1, unknown)},
      // Quotes, a line break, non-ASCII text and a script end in the text
      // are escaped by the writer: "<" as \u003C, the rest as JSON has it.
      {"'{\"funcName\":\"a\\\\\"b\\\\nc中</script>\"}'",
       "{\"code\":-1,\"data\":\"Cannot find funcName: "
       "a\\\"b\\nc中\\u003C/script>\"}"},
      // A lone surrogate is no text: it arrives as U+FFFD.
      {"'{\"funcName\":\"\\uD800\"}'", ReplyText(-1, unknown + "\xEF\xBF\xBD")},
      {"'{\"funcName\":\"RunCNE\"}'", "{\"code\":0,\"data\":\"\"}"},
      {"'{\"funcName\":\"RunCNE\",\"params\":[1],\"other\":2}'",
       "{\"code\":0,\"data\":\"\"}"},
      {"'{\"funcName\":\"GetLockStatus\"}'",
       "{\"code\":0,\"data\":{\"locked\":false}}"},
      {"'{\"funcName\":\"LockCef\"}'", ReplyText(-1, "Mac not support")},
      {"'{\"funcName\":\"UnLockCef\"}'", ReplyText(-1, "Mac not support")},
      {"'{\"funcName\":\"DoUpLoad\"}'", "{\"code\":0,\"data\":\"\"}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(Ask(c.request), c.reply);
  }
}

TEST_F(BridgeHandlerTest, HugeDeepAndBrokenRequestsAreAnsweredWithoutHarm) {
  ASSERT_TRUE(OpenPage());
  // 10 MB of parameters run the function.
  EXPECT_EQ(Ask("'{\"funcName\":\"RunCNE\",\"params\":{\"text\":\"' + "
                "'x'.repeat(10 << 20) + '\"}}'"),
            "{\"code\":0,\"data\":\"\"}");
  // 10 MB of something else come back whole after the failure text.
  ASSERT_TRUE(Send("big", "'y'.repeat(10 << 20)"));
  ASSERT_TRUE(Reply("big"));
  EXPECT_EQ(EvaluateInMainFrame(
                browser_,
                "replies.big[0] === '{\"code\":-1,\"data\":\"Request is not "
                "dictionary, request: ' + 'y'.repeat(10 << 20) + '\"}'"),
            "true");
  // 10 000 levels are more than the parser takes (200): not a dictionary,
  // and no stack is spent on them.
  const std::string deep_object = "{\"a\":";
  const struct {
    std::string request;
    std::string text;
  } deep[] = {
      {"'['.repeat(10000)", std::string(10000, '[')},
      {"'{\"funcName\":\"RunCNE\",\"params\":' + '{\"a\":'.repeat(10000) + "
       "'1' + '}'.repeat(10001)",
       [&] {
         std::string text = "{\"funcName\":\"RunCNE\",\"params\":";
         for (int i = 0; i < 10000; ++i)
           text += deep_object;
         return text + "1" + std::string(10001, '}');
       }()},
  };
  for (const auto& c : deep) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(Ask(c.request),
              ReplyText(-1, "Request is not dictionary, request: " + c.text));
  }
  // Nesting the parser does take runs the function.
  EXPECT_EQ(Ask("'{\"funcName\":\"RunCNE\",\"params\":' + '{\"a\":'.repeat(150)"
                " + '{}' + '}'.repeat(151)"),
            "{\"code\":0,\"data\":\"\"}");
}

TEST_F(BridgeHandlerTest, ABurstOfQueriesIsAnsweredOnceEachInOrder) {
  ASSERT_TRUE(OpenPage());
  ASSERT_TRUE(EvaluateInMainFrame(
      browser_,
      "window.burst = {answers: new Array(10000).fill(0), order: [], bad: 0};"
      "for (let i = 0; i < 10000; ++i) {"
      "  cefQuery({request: '{\"funcName\":\"RunCNE\",\"params\":{\"i\":' + i "
      "+ '}}',"
      "    onSuccess: r => { burst.answers[i]++; burst.order.push(i);"
      "      if (r !== '{\"code\":0,\"data\":\"\"}') burst.bad++; },"
      "    onFailure: () => { burst.answers[i]++; burst.bad++; }});"
      "}"
      "0"));
  ASSERT_TRUE(WaitForScript(browser_, "burst.order.length === 10000", 120000));
  // Late doubles would come after the last first answer.
  ASSERT_TRUE(Ask("'{\"funcName\":\"RunCNE\"}'"));
  EXPECT_EQ(EvaluateInMainFrame(
                browser_,
                "burst.bad === 0 && burst.answers.every(n => n === 1) && "
                "burst.order.every((n, i) => n === i)"),
            "true");
}

TEST_F(BridgeHandlerTest, AFrameOfAnotherOriginIsRefusedBeforeAnythingRuns) {
  // The frame's address carries a secret that must not reach the log.
  other_.Route("/frame.html",
               Html("<script>cefQuery({request: "
                    "'{\"funcName\":\"RegisterBrowserJSCallback\"}',"
                    "onSuccess: r => parent.postMessage(r, '*'),"
                    "onFailure: (c, m) => parent.postMessage(m, '*')});"
                    "</script>"));
  server_.Route(
      "/framed.html",
      Html(std::string(kAskScript) +
           "<script>window.frameReplies = [];"
           "addEventListener('message', e => frameReplies.push(e.data));"
           "</script><iframe src='" +
           other_.url("/frame.html?token=s3cr3t") + "'></iframe>"));
  ASSERT_TRUE(Open(server_.url("/framed.html")));
  ASSERT_TRUE(WaitForScript(browser_, "frameReplies.length === 1"));
  EXPECT_EQ(EvaluateInMainFrame(browser_, "frameReplies[0]"),
            JsString("{\"code\":-1,\"data\":\"Untrusted origin\"}"));

  // Had the frame's function run, its log line would come before this one.
  ASSERT_EQ(Ask("'{\"funcName\":\"RunCNE\"}'"), "{\"code\":0,\"data\":\"\"}");
  // Logged before it replied.
  ASSERT_TRUE(MainContextEnv::LogHas("[RunCNE]"));
  const std::string log = MainContextEnv::ReadLog();
  EXPECT_EQ(log.find("[RegisterBrowserJSCallback]"), std::string::npos) << log;
  EXPECT_NE(log.find("origin:http://" + other_.host() + "\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("s3cr3t"), std::string::npos) << log;
}

TEST_F(BridgeHandlerTest, PushesReachOnlyTheAskingFrameWhileItIsTrusted) {
  server_.Route("/child.html", Html(std::string(kAskScript) + "<p>child</p>"));
  other_.Route("/away.html", Html("<p>away</p>"));
  server_.Route("/parent.html",
                Html(std::string(kAskScript) +
                     "<iframe name='child' src='/child.html'></iframe>"));
  std::vector<std::pair<std::string, std::string>> scripts;
  CefObserveExecuteJavaScriptForTesting([&](CefRefPtr<CefFrame> frame,
                                            const CefString& code) {
    scripts.emplace_back(frame->GetIdentifier().ToString(), code.ToString());
  });
  ASSERT_TRUE(Open(server_.url("/parent.html")));
  ASSERT_TRUE(RunUntil([&] {
    CefRefPtr<CefFrame> child = browser_->GetFrameByName("child");
    return child &&
           child->GetCommittedURL().ToString() == server_.url("/child.html");
  }));
  CefRefPtr<CefFrame> child = browser_->GetFrameByName("child");
  child->ExecuteJavaScript("ask('d', '{\"funcName\":\"GetDisplayList\"}')", "",
                           0);
  const std::string child_id = child->GetIdentifier().ToString();
  ASSERT_TRUE(RunUntil([&] {
    for (const auto& [frame_id, code] : scripts) {
      if (code.starts_with("onCefCallback("))
        return true;
    }
    return false;
  }));

  // The push is the display list, exactly as the writer puts it.
  std::vector<CefRefPtr<CefDisplay>> displays;
  CefDisplay::GetAllDisplays(displays);
  ASSERT_FALSE(displays.empty());
  std::string expected =
      "onCefCallback({\"funcName\":"
      "\"onCallbackGetDisplayList\",\"params\":{"
      "\"displayList\":[";
  for (size_t i = 0; i < displays.size(); ++i) {
    const CefRect bounds = displays[i]->GetBounds();
    std::string name = displays[i]->GetLabel().ToString();
    if (name.empty())
      name = "主显示器:" + std::to_string(i + 1);
    char scale[32];
    snprintf(scale, sizeof(scale), "%.1f", displays[i]->GetDeviceScaleFactor());
    expected += std::string(i ? "," : "") + "{\"deviceScaleFactor\":" + scale +
                ",\"height\":" + std::to_string(bounds.height) + ",\"id\":" +
                std::to_string(static_cast<int>(displays[i]->GetID())) +
                ",\"name\":" + JsString(name) +
                ",\"width\":" + std::to_string(bounds.width) +
                ",\"x\":" + std::to_string(bounds.x) +
                ",\"y\":" + std::to_string(bounds.y) + "}";
  }
  expected += "]}})";
  std::vector<std::pair<std::string, std::string>> pushes;
  for (const auto& entry : scripts) {
    if (entry.second.starts_with("onCefCallback("))
      pushes.push_back(entry);
  }
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0].first, child_id);
  EXPECT_EQ(pushes[0].second, expected);

  // Once the frame shows another origin, a push meant for it is dropped;
  // the main frame, still trusted, gets the one after it.
  child->LoadURL(other_.url("/away.html"));
  ASSERT_TRUE(RunUntil([&] {
    return child->GetCommittedURL().ToString() == other_.url("/away.html");
  }));
  scripts.clear();
  client::browser::tavri::browser_callback::CallJSCode(child, "late", nullptr);
  client::browser::tavri::browser_callback::CallJSCode(browser_->GetMainFrame(),
                                                       "later", nullptr);
  ASSERT_TRUE(RunUntil([&] { return !scripts.empty(); }));
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0].second,
            "onCefCallback({\"funcName\":\"later\",\"params\":{}})");
  CefObserveExecuteJavaScriptForTesting(nullptr);
}

TEST_F(BridgeHandlerTest, OnlyTheDataPageTheClientLoadedItselfIsServed) {
  ASSERT_TRUE(OpenPage());
  auto data_url = [](const std::string& body) {
    const std::string html = std::string(kAskScript) + body;
    return "data:text/html;base64," +
           CefURIEncode(CefBase64Encode(html.data(), html.size()), false)
               .ToString();
  };
  const std::string ours = data_url("<p>the client's own page</p>");
  const struct {
    std::string url;
    bool load_as_client_page;
    std::string reply;
  } cases[] = {
      {ours, true, "{\"code\":0,\"data\":\"\"}"},
      // A data: page that the client did not make is no page of its own.
      {data_url("<p>another page</p>"), false,
       ReplyText(-1, "Untrusted origin")},
      // Loading the client's page again, the client's way, serves it again.
      {ours, true, "{\"code\":0,\"data\":\"\"}"},
  };
  for (const auto& c : cases) {
    CefRefPtr<CefFrame> main = browser_->GetMainFrame();
    if (c.load_as_client_page)
      client::LoadClientPage(main, c.url);
    else
      main->LoadURL(c.url);
    ASSERT_TRUE(
        RunUntil([&] { return main->GetCommittedURL().ToString() == c.url; }));
    ASSERT_TRUE(WaitForScript(browser_, "typeof ask === 'function'"));
    EXPECT_EQ(Ask("'{\"funcName\":\"RunCNE\"}'"), c.reply);
  }
}

TEST_F(BridgeHandlerTest, TheSessionsLogsLeaveWhenAskedAfterAClassAndAtClose) {
  auto uploader = std::make_shared<RecordingUploader>();
  FileLogger::SetUploader(uploader);
  ASSERT_TRUE(OpenPage());
  // Before anyone is known nothing is sent, whatever is asked.
  EXPECT_EQ(
      Ask("'{\"funcName\":\"DoUpLoad\",\"params\":{\"uploadAll\":true}}'"),
      "{\"code\":0,\"data\":\"\"}");
  EXPECT_EQ(Ask("'{\"funcName\":\"SetLogInfo\",\"params\":{\"classId\":"
                "\"c-7\",\"userNumber\":\"u-42\",\"userName\":\"李雷\","
                "\"userRole\":2}}'"),
            "{\"code\":0,\"data\":\"\"}");
  EXPECT_TRUE(uploader->requests().empty());

  EXPECT_EQ(
      Ask("'{\"funcName\":\"DoUpLoad\",\"params\":{\"uploadAll\":true}}'"),
      "{\"code\":0,\"data\":\"\"}");
  ASSERT_TRUE(RunUntil([&] { return uploader->requests().size() == 1; }));

  // Entering counts once the class is entered; leaving uploads later.
  EXPECT_EQ(Ask("'{\"funcName\":\"SetEnterClass\",\"params\":{\"isEnter\":"
                "true,\"className\":\"数学\"}}'"),
            "{\"code\":0,\"data\":\"\"}");
  // "enterStatus" wins over "isEnter": this leaves the class.
  EXPECT_EQ(Ask("'{\"funcName\":\"NotifyEnterClass\",\"params\":{\"isEnter\":"
                "true,\"enterStatus\":false}}'"),
            "{\"code\":0,\"data\":\"\"}");
  const Clock::time_point left = Clock::now();
  // Leaving again, not being in a class, sends nothing more.
  EXPECT_EQ(Ask("'{\"funcName\":\"SetEnterClass\",\"params\":{}}'"),
            "{\"code\":0,\"data\":\"\"}");
  ASSERT_TRUE(
      RunUntil([&] { return uploader->requests().size() == 2; }, 60000));
  EXPECT_GE(uploader->time(1) - left, std::chrono::milliseconds(9500));

  browser_->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(RunUntil([&] { return client_->closed; }));
  ReleaseHandlers();

  const std::vector<LogUploadRequest> requests = uploader->requests();
  ASSERT_EQ(requests.size(), 3u);
  const struct { bool upload_all; } expected[] = {{true}, {false}, {false}};
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requests[i].user_number, "u-42");
    EXPECT_EQ(requests[i].room_number, "c-7");
    EXPECT_EQ(requests[i].partner_id, client::AppSettings::Get()->PartnerId());
    EXPECT_FALSE(requests[i].upload_dmp);
    EXPECT_EQ(requests[i].upload_all, expected[i].upload_all);
  }
  FileLogger::SetUploader(nullptr);
}

}  // namespace
}  // namespace test_support
