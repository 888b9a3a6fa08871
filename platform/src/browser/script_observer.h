// Lets a test see every script a frame is asked to run, as the text that
// goes to the page (CefObserveExecuteJavaScriptForTesting).
//
// Threading: UI thread.
#ifndef PLATFORM_SRC_BROWSER_SCRIPT_OBSERVER_H_
#define PLATFORM_SRC_BROWSER_SCRIPT_OBSERVER_H_

#include <functional>

#include "include/cef_frame.h"
#include "include/cef_string.h"

namespace platform {

using ScriptObserver =
    std::function<void(CefRefPtr<CefFrame> frame, const CefString& code)>;

// Null stops observing.
void SetScriptObserver(ScriptObserver observer);
// Tells the observer, if there is one.
void NotifyScriptObserver(CefRefPtr<CefFrame> frame, const CefString& code);

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_SCRIPT_OBSERVER_H_
