/*
 * Starts CEF at most once per process and keeps the outcome in |g_state|, which later calls just
 * report. Switches collect in LayerArguments() and are read at that one start, so they must be set
 * before anything calls EnsureBrowserLayer(). After that everything rests on RunUntil(): no
 * message loop runs by itself, so script results, page loads and closing make progress only while
 * it pumps CEF's work on the calling thread.
 */
#include "tests/support/browser_test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/cef_app.h"
#include "include/cef_scheme.h"
#include "include/cef_task.h"
#include "include/cef_testing.h"
#include "tests/support/temp_home.h"

namespace test_support {
namespace {

// Switches the extension's test probe on in every web process and
// registers the custom scheme the scheme tests serve.
class TestApp : public CefApp, public CefBrowserProcessHandler {
 public:
  void OnRegisterCustomSchemes(
      CefRawPtr<CefSchemeRegistrar> registrar) override {
    // Standard makes the engine parse these URLs with a host and path like http ones; the other
    // flags let pages on the scheme count as secure and be reached by CORS requests and fetch().
    registrar->AddCustomScheme("local", CEF_SCHEME_OPTION_STANDARD |
                                            CEF_SCHEME_OPTION_SECURE |
                                            CEF_SCHEME_OPTION_CORS_ENABLED |
                                            CEF_SCHEME_OPTION_FETCH_ENABLED);
  }
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override {
    return this;
  }
  void OnBeforeChildProcessLaunch(
      CefRefPtr<CefCommandLine> command_line) override {
    command_line->AppendSwitch("solvenda-test-probe");
  }

 private:
  IMPLEMENT_REFCOUNTING(TestApp);
};

// Shuts the layer down after the last test; added once the layer runs.
class ShutdownEnvironment : public testing::Environment {
 public:
  void TearDown() override { CefShutdown(); }
};

// A failed start is a state of its own, so it is remembered and not tried again by every following
// test.
enum class LayerState { kNotStarted, kRunning, kFailed };
LayerState g_state = LayerState::kNotStarted;

// The layer's command line: the program name, then "--" + each switch.
std::vector<std::string>& LayerArguments() {
  static std::vector<std::string> arguments = {"browser_tests"};
  return arguments;
}

}  // namespace

FakeResponse Html(const std::string& body, int status) {
  FakeResponse response;
  response.status = status;
  response.body = body;
  response.content_type = "text/html";
  // The engine keeps idle connections open, and the server's shutdown
  // would wait for them.
  response.headers.emplace("Connection", "close");
  return response;
}

std::string BrowserCachePath() {
  const char* cache_home = std::getenv("XDG_CACHE_HOME");
  // An XDG_CACHE_HOME that is set but empty counts as unset. With a home of /tmp/h the result is
  // then /tmp/h/.cache/solvenda-browser-tests.
  const std::string base = cache_home && *cache_home
                               ? cache_home
                               : TempHome::Get()->path() + "/.cache";
  return base + "/solvenda-browser-tests";
}

void SetBrowserLayerSwitches(const std::vector<std::string>& switches) {
  if (g_state != LayerState::kNotStarted)
    return;
  // Keeps only the program name, so each call replaces the switches of the one before: "a" and
  // then "b=1" leaves "browser_tests --b=1".
  LayerArguments().resize(1);
  for (const std::string& item : switches)
    LayerArguments().push_back("--" + item);
}

bool EnsureBrowserLayer() {
  if (g_state != LayerState::kNotStarted)
    return g_state == LayerState::kRunning;
  // Kept for the run: the layer may hold on to its argv.
  static std::vector<char*> argv;
  // These pointers lead into the strings of LayerArguments(). They stay valid because that list is
  // no longer changed once |g_state| has left kNotStarted.
  for (std::string& argument : LayerArguments())
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  CefMainArgs args;
  // The closing null is not counted: a program name and one switch make three entries and an argc
  // of 2.
  args.argc = static_cast<int>(argv.size()) - 1;
  args.argv = argv.data();
  CefSettings settings;
  settings.cache_path = BrowserCachePath();
  settings.root_cache_path = BrowserCachePath();
  const bool started = CefInitialize(args, settings, new TestApp(), nullptr);
  g_state = started ? LayerState::kRunning : LayerState::kFailed;
  if (started)
    testing::AddGlobalTestEnvironment(new ShutdownEnvironment());
  return started;
}

bool RunUntil(std::function<bool()> condition, int timeout_ms) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int spins = 0;
  // The condition is tested before the clock, so one that already holds succeeds without pumping
  // the loop, whatever the timeout.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    CefDoMessageLoopWork();
    // Idle now and then, so that the web and network processes get the
    // CPU instead of a busy loop.
    if (++spins % 32 == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

CefRefPtr<CefBrowser> CreateTestBrowser(const std::string& url,
                                        CefRefPtr<CefClient> client,
                                        bool hidden,
                                        int width,
                                        int height) {
  if (!EnsureBrowserLayer())
    return nullptr;
  CefWindowInfo window_info;
  window_info.width = width;
  window_info.height = height;
  window_info.hidden = hidden;
  return CefBrowserHost::CreateBrowserSync(
      window_info, client, url, CefBrowserSettings(), nullptr, nullptr);
}

bool CloseTestBrowser(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<TestClient> client) {
  if (!browser)
    return false;
  // A browser that is already closed skips the request and goes straight to the wait. |client|
  // must be the one the browser was created with, since its closed() is what ends the wait.
  if (browser->IsValid())
    browser->GetHost()->CloseBrowser(true);
  return RunUntil([client] { return client->closed(); });
}

std::optional<std::string> EvaluateInMainFrame(CefRefPtr<CefBrowser> browser,
                                               const std::string& script) {
  bool done = false;
  bool ok = false;
  std::string result;
  CefEvaluateInMainFrameForTesting(
      browser, script,
      base::BindOnce(
          [](bool* done, bool* ok, std::string* result, bool success,
             const CefString& json) {
            *done = true;
            *ok = success;
            *result = json.ToString();
          },
          &done, &ok, &result));
  // A timeout and a script that failed look the same to the caller: both give an empty result.
  if (!RunUntil([&done] { return done; }) || !ok)
    return std::nullopt;
  return result;
}

bool WaitForScript(CefRefPtr<CefBrowser> browser,
                   const std::string& expression,
                   int timeout_ms) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    // The double negation turns any value into exactly true or false, so one text comparison is
    // enough. The parentheses keep the expression whole: without them "a == b" would become "!!a
    // == b".
    std::optional<std::string> value =
        EvaluateInMainFrame(browser, "!!(" + expression + ")");
    // An empty optional never equals "true", so an expression that throws because the page is not
    // ready simply counts as not yet.
    if (value == "true")
      return true;
    // The condition never holds, so this pumps the loop for about 20 ms, letting the page get on
    // before the next try.
    RunUntil([] { return false; }, 20);
  }
  return false;
}

}  // namespace test_support
