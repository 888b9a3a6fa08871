// The process message through which the browser pushes an object into a
// frame's page without sending script: the web-process extension parses its
// JSON text as data and calls the page's push function with the object, as
// a push of the bridge does. The browser side builds it as a plain process
// message with this name and these arguments; the extension checks both.
#ifndef PLATFORM_SRC_IPC_PAGE_PUSH_MESSAGE_H_
#define PLATFORM_SRC_IPC_PAGE_PUSH_MESSAGE_H_

namespace ipc::page_push {

inline constexpr char kMessageName[] = "TavriCustomMsg";
// Arguments: 0 and 1 integers, 2 a bool (kept for the senders' layout,
// unused here), 3 the JSON text of an object.
inline constexpr int kArgumentCount = 4;
inline constexpr int kTextIndex = 3;
// The page's global function that takes the object.
inline constexpr char kPageFunction[] = "onCefCallback";

}  // namespace ipc::page_push

#endif  // PLATFORM_SRC_IPC_PAGE_PUSH_MESSAGE_H_
