/*
 * Keeps a single observer for the process: setting one replaces the last, and a notification with
 * none set does nothing. Both calls require the UI thread.
 */
#include "src/browser/script_observer.h"

#include <utility>

#include "include/base/thread_checks.h"

namespace platform {
namespace {

ScriptObserver& Observer() {
  static ScriptObserver observer;
  return observer;
}

}  // namespace

void SetScriptObserver(ScriptObserver observer) {
  REQUIRE_UI_THREAD();
  Observer() = std::move(observer);
}

void NotifyScriptObserver(CefRefPtr<CefFrame> frame, const CefString& code) {
  REQUIRE_UI_THREAD();
  if (Observer())
    Observer()(frame, code);
}

}  // namespace platform
