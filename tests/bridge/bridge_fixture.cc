/*
 * Connects a browser page to the client's query handlers through a message router and reads the
 * replies back by evaluating script in the page. SetUp() prepares settings, router, task thread
 * and client; Open() must follow before Send(), Reply() or Ask() can work. The set handlers_ is
 * filled by Open() and emptied by ReleaseHandlers(), which a test may call itself before
 * TearDown() does.
 */
#include "tests/bridge/bridge_fixture.h"

#include <chrono>
#include <utility>

#include "bridge/message_handlers.h"
#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/cef_parser.h"
#include "tests/support/browser_test_env.h"
#include "util/app_settings.h"

namespace test_support {

// Failures go into the same array as successes, so a wait for a reply ends either way. Using a key
// again drops its earlier replies.
const char BridgeFixture::kAskScript[] =
    "<script>window.replies = {};"
    "window.ask = function (key, request, persistent) {"
    "  replies[key] = [];"
    "  cefQuery({request: request, persistent: !!persistent,"
    "    onSuccess: r => replies[key].push(r),"
    "    onFailure: (c, m) => replies[key].push('failure ' + c + ' ' + m)});"
    "  return 0;"
    "};</script>";

void BridgeFixture::SetUp() {
  ASSERT_TRUE(EnsureBrowserLayer());
  FileLogger::Instance()->MakeLogFolder();
  settings_ =
      std::make_unique<ScopedSettings>(std::map<std::string, std::string>{
          {client::AppSettings::kServiceOrigins, "http://" + server_.host()},
          {client::AppSettings::kStatisticsHost,
           "http://" + statistics_.host()}});
  ASSERT_TRUE(settings_->loaded());
  router_ = CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
  thread_ = std::make_unique<client::BrowserTaskThread>();
  client_ = new RouterTestClient(router_);
}

void BridgeFixture::TearDown() {
  if (browser_ && browser_->IsValid()) {
    // CloseBrowser() only starts the close, so the loop runs until the client reports it done; the
    // handlers are released after that.
    browser_->GetHost()->CloseBrowser(true);
    EXPECT_TRUE(RunUntil([&] { return client_->closed; }));
  }
  ReleaseHandlers();
}

bool BridgeFixture::Open(const std::string& url, bool shown) {
  CefWindowInfo window_info;
  window_info.hidden = !shown;
  browser_ = CefBrowserHost::CreateBrowserSync(
      window_info, client_, url, CefBrowserSettings(), nullptr, nullptr);
  if (!browser_)
    return false;
  // The handlers need the browser, so they join the router only once it exists. Waiting for ask
  // afterwards means that a Send() after Open() finds them registered.
  client::browser::tavri::CreateMessageHandlers(handlers_, browser_,
                                                thread_->runner());
  for (CefMessageRouterBrowserSide::Handler* handler : handlers_)
    router_->AddHandler(handler, false);
  return WaitForScript(browser_, "typeof ask === 'function'");
}

// The key lands inside single quotes and must not contain one. True means that the script ran, not
// that a reply came.
bool BridgeFixture::Send(const std::string& key, const std::string& request) {
  return EvaluateInMainFrame(browser_, "ask('" + key + "', " + request + ")")
      .has_value();
}

std::optional<std::string> BridgeFixture::Reply(const std::string& key,
                                                int index) {
  // The first operand keeps an unknown key from throwing. Index 1 needs a length above 1, so it
  // waits for a second reply.
  const std::string expression = "replies['" + key + "'] && replies['" + key +
                                 "'].length > " + std::to_string(index);
  if (!WaitForScript(browser_, expression, 60000))
    return std::nullopt;
  std::optional<std::string> json = EvaluateInMainFrame(
      browser_, "replies['" + key + "'][" + std::to_string(index) + "]");
  if (!json)
    return std::nullopt;
  // The evaluated value comes back as JSON text, quoted and escaped; parsing restores the plain
  // string.
  CefRefPtr<CefValue> value = CefParseJSON(*json, JSON_PARSER_RFC);
  if (!value || value->GetType() != VTYPE_STRING)
    return std::nullopt;
  return value->GetString().ToString();
}

std::optional<std::string> BridgeFixture::Ask(const std::string& request) {
  const std::string key = "k" + std::to_string(next_key_++);
  if (!Send(key, request))
    return std::nullopt;
  return Reply(key);
}

void BridgeFixture::ReleaseHandlers() {
  // The router keeps plain pointers, so each handler leaves it before being released.
  for (CefMessageRouterBrowserSide::Handler* handler : handlers_)
    router_->RemoveHandler(handler);
  // The exchange leaves handlers_ empty, so a second call releases nothing twice.
  auto release = base::BindOnce(
      [](std::set<CefMessageRouterBrowserSide::Handler*> handlers) {
        for (CefMessageRouterBrowserSide::Handler* handler : handlers)
          client::browser::tavri::ReleaseHandler(handler);
      },
      std::exchange(handlers_, {}));
  // Null after an earlier release or when SetUp() stopped early; the closure then runs right here.
  if (!thread_) {
    std::move(release).Run();
    return;
  }
  // Long enough for the last upload to a local endpoint.
  EXPECT_TRUE(
      thread_->StopAndRelease(std::move(release), std::chrono::seconds(20)));
  thread_ = nullptr;
}

std::string ReplyText(int code, const std::string& data) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetString(data);
  return "{\"code\":" + std::to_string(code) +
         ",\"data\":" + CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString() +
         "}";
}

}  // namespace test_support
