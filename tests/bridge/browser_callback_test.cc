// The script of a push into a page: onCefCallback with the function name
// and its parameters as one JSON object.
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

}  // namespace
}  // namespace client::browser::tavri::browser_callback
