// The shared environment of window tests: the browser layer, started once
// per test process (website data under the temporary home's cache folder,
// the web-process extension's test probe switched on), and helpers to make,
// drive and close browsers.
//
// Threading: the test's main thread, which is the UI thread.
#ifndef TESTS_SUPPORT_BROWSER_TEST_ENV_H_
#define TESTS_SUPPORT_BROWSER_TEST_ENV_H_

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/test_client.h"

namespace test_support {

// A text/html answer of the fake server.
FakeResponse Html(const std::string& body, int status = 200);

// Switches ("name" or "name=value") for the command line the layer starts
// with, which is the global command line: for tests of code that reads
// it. No effect once the layer has started.
void SetBrowserLayerSwitches(const std::vector<std::string>& switches);

// Starts the browser layer on first use; false when it cannot start (no
// display). It is shut down when the test program ends.
bool EnsureBrowserLayer();

// The folder the website data lives in (CefSettings::cache_path).
std::string BrowserCachePath();

// Runs the UI loop until |condition| holds; false when |timeout_ms| passed
// first. The timeout only guards against hangs.
bool RunUntil(std::function<bool()> condition, int timeout_ms = 20000);

// A browser in a window of its own (|width| × |height|) that loads |url|;
// null when the layer could not start.
CefRefPtr<CefBrowser> CreateTestBrowser(const std::string& url,
                                        CefRefPtr<CefClient> client,
                                        bool hidden = true,
                                        int width = 640,
                                        int height = 480);

// Closes |browser| (forced) and waits for OnBeforeClose.
bool CloseTestBrowser(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<TestClient> client);

// Evaluates |script| in the main frame and waits for it; the result as
// JSON text, or empty when the script threw or the browser is gone.
std::optional<std::string> EvaluateInMainFrame(CefRefPtr<CefBrowser> browser,
                                               const std::string& script);

// Waits until the main frame's script sees |expression| as true.
bool WaitForScript(CefRefPtr<CefBrowser> browser,
                   const std::string& expression,
                   int timeout_ms = 20000);

}  // namespace test_support

#endif  // TESTS_SUPPORT_BROWSER_TEST_ENV_H_
