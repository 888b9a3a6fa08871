// The texts the native side answers the page with: a reply envelope with
// its code and data, and the script of a push (onCefCallback with the
// function name and its parameters as one JSON object).
#include <gtest/gtest.h>

#include <string>

#include "bridge/browser_callback.h"

namespace client::browser::tavri::browser_callback {
namespace {

TEST(BrowserCallbackTest, PushScriptCarriesTheNameAndTheParameters) {
  CefRefPtr<CefDictionaryValue> bar = CefDictionaryValue::Create();
  bar->SetInt("barHeight", 22);
  bar->SetDouble("displayScaleFactor", 1.5);
  CefRefPtr<CefDictionaryValue> text = CefDictionaryValue::Create();
  text->SetString("msg", "a\"b</script>");
  const struct {
    std::string name;
    CefRefPtr<CefDictionaryValue> params;
    std::string expected;
  } cases[] = {
      {"onCallbackUpdateBarHeight", bar,
       "onCefCallback({\"funcName\":\"onCallbackUpdateBarHeight\","
       "\"params\":{\"barHeight\":22,\"displayScaleFactor\":1.5}})"},
      // Text stays inside its JSON string, even in a script.
      {"UploadFileComplete", text,
       "onCefCallback({\"funcName\":\"UploadFileComplete\","
       "\"params\":{\"msg\":\"a\\\"b\\u003C/script>\"}})"},
      {"Shutdown", CefDictionaryValue::Create(),
       "onCefCallback({\"funcName\":\"Shutdown\",\"params\":{}})"},
      {"LeaveClass", nullptr,
       "onCefCallback({\"funcName\":\"LeaveClass\",\"params\":{}})"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BuildPushScript(c.name, c.params), c.expected) << c.name;
}

TEST(BrowserCallbackTest, ReplyCarriesTheCodeThenTheData) {
  CefRefPtr<CefDictionaryValue> handle = CefDictionaryValue::Create();
  handle->SetString("nativeWindowHandle", "4194311");
  handle->SetInt("barHeight", 44);
  handle->SetDouble("displayScaleFactor", 1.0);
  handle->SetString("tabletServerName", "");
  const struct {
    std::string reply;
    std::string expected;
  } cases[] = {
      {BuildReply(0, std::string()), "{\"code\":0,\"data\":\"\"}"},
      {BuildReply(-1, std::string("Mac not support")),
       "{\"code\":-1,\"data\":\"Mac not support\"}"},
      // Quotes, backslashes, line breaks and control characters are
      // escaped; other text, Chinese among it, stays UTF-8.
      {BuildReply(-1, std::string("a\"b\\c\nd\te\x01 清理缓存")),
       "{\"code\":-1,\"data\":\"a\\\"b\\\\c\\nd\\te\\u0001 清理缓存\"}"},
      {BuildReply(2, handle),
       "{\"code\":2,\"data\":{\"barHeight\":44,\"displayScaleFactor\":1.0,"
       "\"nativeWindowHandle\":\"4194311\",\"tabletServerName\":\"\"}}"},
      {BuildReply(0, CefRefPtr<CefDictionaryValue>()),
       "{\"code\":0,\"data\":{}}"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.reply, c.expected);
}

}  // namespace
}  // namespace client::browser::tavri::browser_callback
