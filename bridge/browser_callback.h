// How the native side answers the page.
//
// A reply goes through the query's callback as compact JSON with its
// members in key order, {"code":<int>,"data":<string or object>}: code 0
// for success, else the failure's code. Failures travel through
// Callback::Success too, so the page's success handler sees every reply
// and tells a failure by its code; Callback::Failure is never used.
//
// A push runs "onCefCallback({"funcName":<name>,"params":<object>})" in a
// frame, the frame of the query that started the work. It reaches the frame
// only while the frame shows a document the bridge serves (trusted_frame.h),
// so a frame that has moved on to another site never hears what was meant
// for the page that asked.
//
// Threading: every function may be called from any thread (task thread, UI
// thread, transfer threads). Pushes are posted to the UI thread, as
// replies are, so the replies and pushes made on one thread arrive in the
// order they were made.
#ifndef BRIDGE_BROWSER_CALLBACK_H_
#define BRIDGE_BROWSER_CALLBACK_H_

#include <string>

#include "include/cef_frame.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_values.h"
#include "include/wrapper/cef_message_router.h"

namespace client::browser::tavri::browser_callback {

using QueryCallback = CefMessageRouterBrowserSide::Callback;

// The text of a reply: {"code":|code|,"data":|data|}. A null |data| stands
// for an empty object.
std::string BuildReply(int code, const std::string& data);
std::string BuildReply(int code, CefRefPtr<CefDictionaryValue> data);

// Reply code 0 with |data|. A null |callback| sends nothing.
void OnCallbackSuccess(CefRefPtr<QueryCallback> callback,
                       const std::string& data);
void OnCallbackSuccess(CefRefPtr<QueryCallback> callback,
                       CefRefPtr<CefDictionaryValue> data);
// Reply |code| with |data|.
void OnCallbackFail(CefRefPtr<QueryCallback> callback,
                    const std::string& data,
                    int code);
void OnCallbackFail(CefRefPtr<QueryCallback> callback,
                    CefRefPtr<CefDictionaryValue> data,
                    int code);

// The script of a push: "onCefCallback(" + the JSON object + ")".
std::string BuildPushScript(const std::string& function_name,
                            CefRefPtr<CefDictionaryValue> params);

// Pushes into |frame|; dropped for a null frame, a frame that is gone, or
// one whose document the bridge does not serve.
void CallJSCode(CefRefPtr<CefFrame> frame,
                const std::string& function_name,
                CefRefPtr<CefDictionaryValue> params);

}  // namespace client::browser::tavri::browser_callback

#endif  // BRIDGE_BROWSER_CALLBACK_H_
