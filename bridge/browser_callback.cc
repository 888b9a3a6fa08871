/*
 * Turns codes and data into JSON text and sends it to the page. A reply goes straight to the
 * query's callback on the calling thread. A push is first built into a finished script on the
 * calling thread, then posted, and the frame is checked only when the task runs on the UI thread.
 */
#include "bridge/browser_callback.h"

#include "bridge/trusted_frame.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_parser.h"
#include "include/cef_task.h"

namespace client::browser::tavri::browser_callback {
namespace {

constexpr char kCode[] = "code";
constexpr char kData[] = "data";

// CefWriteJSON takes a CefValue, so the dictionary is wrapped in one first.
std::string WriteJson(CefRefPtr<CefDictionaryValue> dictionary) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetDictionary(dictionary);
  return CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
}

void Reply(CefRefPtr<QueryCallback> callback, const std::string& text) {
  if (callback)
    callback->Success(text);
}

void RunPush(CefRefPtr<CefFrame> frame, const std::string& script) {
  REQUIRE_UI_THREAD();
  // Checked here rather than in CallJSCode, because the frame can navigate or go away while the
  // task waits in the queue.
  if (!frame->IsValid() || !IsTrustedFrame(frame))
    return;
  frame->ExecuteJavaScript(script, "", 0);
}

}  // namespace

// Code 0 with the text ok gives {"code":0,"data":"ok"}. Text that is itself JSON stays an escaped
// string, so the page has to parse it again.
std::string BuildReply(int code, const std::string& data) {
  CefRefPtr<CefDictionaryValue> reply = CefDictionaryValue::Create();
  reply->SetInt(kCode, code);
  reply->SetString(kData, data);
  return WriteJson(reply);
}

std::string BuildReply(int code, CefRefPtr<CefDictionaryValue> data) {
  CefRefPtr<CefDictionaryValue> reply = CefDictionaryValue::Create();
  reply->SetInt(kCode, code);
  reply->SetDictionary(kData, data ? data : CefDictionaryValue::Create());
  return WriteJson(reply);
}

void OnCallbackSuccess(CefRefPtr<QueryCallback> callback,
                       const std::string& data) {
  Reply(callback, BuildReply(0, data));
}

void OnCallbackSuccess(CefRefPtr<QueryCallback> callback,
                       CefRefPtr<CefDictionaryValue> data) {
  Reply(callback, BuildReply(0, data));
}

void OnCallbackFail(CefRefPtr<QueryCallback> callback,
                    const std::string& data,
                    int code) {
  // The code is passed on unchanged, so a caller must not give 0, which the page reads as success.
  Reply(callback, BuildReply(code, data));
}

void OnCallbackFail(CefRefPtr<QueryCallback> callback,
                    CefRefPtr<CefDictionaryValue> data,
                    int code) {
  Reply(callback, BuildReply(code, data));
}

std::string BuildPushScript(const std::string& function_name,
                            CefRefPtr<CefDictionaryValue> params) {
  CefRefPtr<CefDictionaryValue> push = CefDictionaryValue::Create();
  push->SetString("funcName", function_name);
  push->SetDictionary("params", params ? params : CefDictionaryValue::Create());
  // The JSON object doubles as a JavaScript literal, and the writer escapes quotes in the name.
  // Name f with null params gives onCefCallback({"funcName":"f","params":{}}).
  return "onCefCallback(" + WriteJson(push) + ")";
}

void CallJSCode(CefRefPtr<CefFrame> frame,
                const std::string& function_name,
                CefRefPtr<CefDictionaryValue> params) {
  if (!frame)
    return;
  // Posted even from the UI thread, as replies are, so that a thread's
  // replies and pushes reach the page in the order they were made.
  CefPostTask(TID_UI, base::BindOnce(&RunPush, frame,
                                     BuildPushScript(function_name, params)));
}

}  // namespace client::browser::tavri::browser_callback
