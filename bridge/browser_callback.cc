#include "bridge/browser_callback.h"

#include "include/base/thread_checks.h"
#include "include/cef_parser.h"

namespace client::browser::tavri::browser_callback {

std::string BuildPushScript(const std::string& function_name,
                            CefRefPtr<CefDictionaryValue> params) {
  CefRefPtr<CefDictionaryValue> push = CefDictionaryValue::Create();
  push->SetString("funcName", function_name);
  push->SetDictionary("params", params ? params : CefDictionaryValue::Create());
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetDictionary(push);
  const std::string json = CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
  return "onCefCallback(" + json + ")";
}

void CallJSCode(CefRefPtr<CefFrame> frame,
                const std::string& function_name,
                CefRefPtr<CefDictionaryValue> params) {
  REQUIRE_UI_THREAD();
  if (!frame)
    return;
  frame->ExecuteJavaScript(BuildPushScript(function_name, params), "", 0);
}

}  // namespace client::browser::tavri::browser_callback
