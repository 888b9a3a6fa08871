// Hooks for tests of the browser layer: observe and provoke what the web
// engine does, beyond what the CEF-shaped API shows. Not for product code.
//
// Threading: UI thread; callbacks run there too.
#ifndef PLATFORM_INCLUDE_CEF_TESTING_H_
#define PLATFORM_INCLUDE_CEF_TESTING_H_

#include <vector>

#include "include/base/cef_callback.h"
#include "include/cef_browser.h"
#include "include/cef_string.h"

// Evaluates |script| in the main frame's main world; |done| gets whether it
// ran without exception and the result as JSON text ("null" for undefined),
// or the exception's message.
void CefEvaluateInMainFrameForTesting(
    CefRefPtr<CefBrowser> browser,
    const CefString& script,
    base::OnceCallback<void(bool ok, const CefString& json)> done);

// The process ids of this process's web processes (direct children named
// WebKitWebProcess). Without the sandbox (root) they are direct children;
// sandboxed ones sit under bubblewrap and are not found.
std::vector<int> CefGetWebProcessIdsForTesting();

// Ends the browser's web process through the engine (reported as
// TS_PROCESS_WAS_KILLED).
void CefTerminateWebProcessForTesting(CefRefPtr<CefBrowser> browser);

// Destroys the top-level window around the browser's view, as a window
// layer does once DoClose left the window to it.
void CefDestroyTopLevelWindowForTesting(CefRefPtr<CefBrowser> browser);

#endif  // PLATFORM_INCLUDE_CEF_TESTING_H_
