// The query handlers a client handler registers with its message router:
// one TavriBrowserHandler per client handler.
//
// Threading: CreateMessageHandlers on the UI thread; ReleaseHandler on the
// task thread the handlers' functions run on.
#ifndef BRIDGE_MESSAGE_HANDLERS_H_
#define BRIDGE_MESSAGE_HANDLERS_H_

#include <set>

#include "include/cef_browser.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_message_router.h"

namespace client::browser::tavri {

// Makes the handler for |browser|'s queries, whose functions run on
// |runner|, puts it into |handlers| holding one reference, and starts its
// start-up work. Called once, with the client handler's first browser.
void CreateMessageHandlers(
    std::set<CefMessageRouterBrowserSide::Handler*>& handlers,
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefTaskRunner> runner);

// Drops the reference CreateMessageHandlers took, after the handler left
// the router; nothing for a null pointer. Runs on the handler's task
// thread, behind every task posted before the client handler began to stop
// the thread; what it posts there (the handler's last work) still runs
// (see handler/browser_task_thread.h).
void ReleaseHandler(CefMessageRouterBrowserSide::Handler* handler);

}  // namespace client::browser::tavri

#endif  // BRIDGE_MESSAGE_HANDLERS_H_
