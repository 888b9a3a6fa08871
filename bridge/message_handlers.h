// The query handlers a client handler registers with its message router.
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

// Adds the handlers for |browser|'s queries to |handlers|; their functions
// run on |runner|.
void CreateMessageHandlers(
    std::set<CefMessageRouterBrowserSide::Handler*>& handlers,
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefTaskRunner> runner);

// Releases a handler that CreateMessageHandlers made, after it left the
// router. Runs on the handler's task thread, behind every task posted
// before the client handler began to stop the thread; what it posts there
// still runs (see handler/browser_task_thread.h).
void ReleaseHandler(CefMessageRouterBrowserSide::Handler* handler);

}  // namespace client::browser::tavri

#endif  // BRIDGE_MESSAGE_HANDLERS_H_
