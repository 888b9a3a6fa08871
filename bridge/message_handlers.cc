#include "bridge/message_handlers.h"

#include "bridge/tavri_browser_handler.h"
#include "include/base/thread_checks.h"

namespace client::browser::tavri {

void CreateMessageHandlers(
    std::set<CefMessageRouterBrowserSide::Handler*>& handlers,
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefTaskRunner> runner) {
  REQUIRE_UI_THREAD();
  auto* handler = new TavriBrowserHandler(browser, runner);
  // The set's reference, dropped by ReleaseHandler.
  handler->AddRef();
  handlers.insert(handler);
  handler->StartUp();
}

// On the handlers' task thread, behind their tasks (see
// handler/browser_task_thread.h): no thread check can name that runner here.
void ReleaseHandler(CefMessageRouterBrowserSide::Handler* handler) {
  if (auto* tavri = dynamic_cast<TavriBrowserHandler*>(handler))
    tavri->Release();
}

}  // namespace client::browser::tavri
