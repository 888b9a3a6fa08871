// The process messages of the query bridge (window.cefQuery), shared by the
// browser-side message router and the web-process extension. They travel as
// ordinary process messages (see ipc_messages.h); the argument lists are
// given per message.
#ifndef PLATFORM_SRC_IPC_ROUTER_MESSAGES_H_
#define PLATFORM_SRC_IPC_ROUTER_MESSAGES_H_

namespace ipc::router {

// JS function names in every frame.
inline constexpr char kQueryFunction[] = "cefQuery";
inline constexpr char kCancelFunction[] = "cefQueryCancel";

// Web process → browser. Arguments: query id (int, unique per frame's page
// while it lives), request (string), persistent (bool).
inline constexpr char kQueryMessage[] = "CefMessageRouter.Query";
// Web process → browser. Arguments: query id (int).
inline constexpr char kCancelMessage[] = "CefMessageRouter.Cancel";
// Browser → web process. Arguments: query id (int), success (bool), error
// code (int, 0 on success), payload (string: response, or error message).
// A persistent query stays registered after a success.
inline constexpr char kResponseMessage[] = "CefMessageRouter.Response";
// Browser → web process: the query is finished (answered, failed or
// cancelled by the browser); the page drops its callbacks. Arguments: query
// id (int).
inline constexpr char kDoneMessage[] = "CefMessageRouter.Done";

}  // namespace ipc::router

#endif  // PLATFORM_SRC_IPC_ROUTER_MESSAGES_H_
