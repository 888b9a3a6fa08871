#include "bridge/message_handlers.h"

namespace client::browser::tavri {

// No query handler exists yet: every query goes unanswered by the router's
// handler chain and fails in the page.
void CreateMessageHandlers(
    std::set<CefMessageRouterBrowserSide::Handler*>& handlers,
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefTaskRunner> runner) {}

void ReleaseHandler(CefMessageRouterBrowserSide::Handler* handler) {
  delete handler;
}

}  // namespace client::browser::tavri
