/*
 * Gives tests a way to run script in a page, find and end web processes, tear down a window and
 * watch script execution. Functions that take a browser look it up again by identifier, because a
 * caller's reference can outlive the browser's place in the registry. Script results come back
 * asynchronously, with the callback carried from the request to OnEvaluated.
 */
#include "include/cef_testing.h"

#include <jsc/jsc.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "include/base/thread_checks.h"
#include "src/browser/browser_impl.h"
#include "src/browser/browser_registry.h"
#include "src/browser/script_observer.h"
#include "src/glib/g_error_holder.h"
#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_unique_ptr.h"

namespace {

using EvaluateDone = base::OnceCallback<void(bool, const CefString&)>;

// Holds the move-only callback on the heap so that it can pass through a gpointer.
struct Evaluation {
  EvaluateDone done;
};

void OnEvaluated(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes ownership back, so the callback is freed on both the error and the success path.
  std::unique_ptr<Evaluation> evaluation(static_cast<Evaluation*>(data));
  GErrorHolder error;
  GRefPtr<JSCValue> value =
      GRefPtr<JSCValue>::Adopt(webkit_web_view_evaluate_javascript_finish(
          WEBKIT_WEB_VIEW(source), result, error.out()));
  if (!value) {
    std::move(evaluation->done).Run(false, error.message());
    return;
  }
  // A value with no JSON form, such as undefined, still counts as success and is reported as
  // "null".
  GUniqueChars json(jsc_value_to_json(value.get(), 0));
  std::move(evaluation->done).Run(true, json ? json.get() : "null");
}

// "Name:\t<comm>" and "PPid:\t<pid>" of /proc/<pid>/status.
bool IsWebProcessChild(const std::filesystem::path& status_file) {
  // If the process has ended meanwhile, the file does not open, no line is read and the answer is
  // false.
  std::ifstream in(status_file);
  std::string line;
  bool named = false;
  bool ours = false;
  // Compared as a whole line, so that parent 12 does not match 123.
  const std::string parent = "PPid:\t" + std::to_string(getpid());
  while (std::getline(in, line)) {
    // The kernel cuts the command name to 15 characters.
    if (line == "Name:\tWebKitWebProces")
      named = true;
    if (line == parent)
      ours = true;
  }
  return named && ours;
}

}  // namespace

void CefEvaluateInMainFrameForTesting(CefRefPtr<CefBrowser> browser,
                                      const CefString& script,
                                      EvaluateDone done) {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefBrowser> live =
      browser ? platform::BrowserForIdentifier(browser->GetIdentifier())
              : nullptr;
  if (!live) {
    // Here the callback runs before the function returns.
    std::move(done).Run(false, "no such browser");
    return;
  }
  // The cast holds because the registry lists only BrowserImpl objects.
  auto* impl = static_cast<platform::BrowserImpl*>(live.get());
  const std::string code = script.ToString();
  auto* evaluation = new Evaluation{std::move(done)};
  webkit_web_view_evaluate_javascript(
      impl->web_view(), code.c_str(), static_cast<gssize>(code.size()), nullptr,
      nullptr, nullptr, &OnEvaluated, evaluation);
}

std::vector<int> CefGetWebProcessIdsForTesting() {
  std::vector<int> pids;
  std::error_code ec;
  // When /proc cannot be opened, ec takes the error and the loop has no entries.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    char* end = nullptr;
    const long pid = std::strtol(name.c_str(), &end, 10);
    // Keeps purely numeric names: "1234" parses to its end, while "self" stops strtol at the first
    // letter.
    if (name.empty() || *end != '\0' || pid <= 0)
      continue;
    if (IsWebProcessChild(entry.path() / "status"))
      pids.push_back(static_cast<int>(pid));
  }
  return pids;
}

void CefTerminateWebProcessForTesting(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefBrowser> live =
      browser ? platform::BrowserForIdentifier(browser->GetIdentifier())
              : nullptr;
  if (live) {
    webkit_web_view_terminate_web_process(
        static_cast<platform::BrowserImpl*>(live.get())->web_view());
  }
}

void CefDestroyTopLevelWindowForTesting(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefBrowser> live =
      browser ? platform::BrowserForIdentifier(browser->GetIdentifier())
              : nullptr;
  if (!live)
    return;
  GtkWidget* view =
      GTK_WIDGET(static_cast<platform::BrowserImpl*>(live.get())->web_view());
  // Destroying the widget sends no delete-event, so nobody is asked first. For a view inside a
  // parent this takes the parent's whole window.
  gtk_widget_destroy(gtk_widget_get_toplevel(view));
}

void CefObserveExecuteJavaScriptForTesting(
    std::function<void(CefRefPtr<CefFrame> frame, const CefString& code)>
        observer) {
  platform::SetScriptObserver(std::move(observer));
}
