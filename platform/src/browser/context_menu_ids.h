// Command ids of the engine's context-menu actions and back: the actions
// with a well-known id get it, the others MENU_ID_ENGINE_FIRST + action.
//
// Threading: any thread.
#ifndef PLATFORM_SRC_BROWSER_CONTEXT_MENU_IDS_H_
#define PLATFORM_SRC_BROWSER_CONTEXT_MENU_IDS_H_

#include <webkit2/webkit2.h>

#include <optional>

namespace platform {

int CommandIdForAction(WebKitContextMenuAction action);
// The engine action behind |command_id|; none for the client's own ids.
std::optional<WebKitContextMenuAction> ActionForCommandId(int command_id);

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_CONTEXT_MENU_IDS_H_
