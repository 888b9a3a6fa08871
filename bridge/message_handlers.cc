#include "bridge/message_handlers.h"

#include "include/base/thread_checks.h"

namespace client::browser::tavri {

// No query handler exists yet: every query goes unanswered by the router's
// handler chain and fails in the page.
void CreateMessageHandlers(
    std::set<CefMessageRouterBrowserSide::Handler*>& handlers,
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefTaskRunner> runner) {
  REQUIRE_UI_THREAD();
}

// On the handlers' task thread, behind their tasks (see
// handler/browser_task_thread.h): no thread check can name that runner here.
void ReleaseHandler(CefMessageRouterBrowserSide::Handler* handler) {
  delete handler;
}

}  // namespace client::browser::tavri
