// Pushes from the native side into a page: the page's global function
// onCefCallback receives {"funcName": name, "params": object}.
//
// Threading: CallJSCode on the UI thread (where frames execute script);
// BuildPushScript on any thread.
#ifndef BRIDGE_BROWSER_CALLBACK_H_
#define BRIDGE_BROWSER_CALLBACK_H_

#include <string>

#include "include/cef_frame.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_values.h"

namespace client::browser::tavri::browser_callback {

// The script of a push: "onCefCallback(" + the JSON object + ")".
std::string BuildPushScript(const std::string& function_name,
                            CefRefPtr<CefDictionaryValue> params);

// Executes the push in |frame|; a null frame drops it silently.
void CallJSCode(CefRefPtr<CefFrame> frame,
                const std::string& function_name,
                CefRefPtr<CefDictionaryValue> params);

}  // namespace client::browser::tavri::browser_callback

#endif  // BRIDGE_BROWSER_CALLBACK_H_
