/*
 * Translates between the engine's stock menu actions and menu command ids in both directions.
 * Actions listed in the table use the shared ids; the others are numbered from
 * MENU_ID_ENGINE_FIRST, so that an id alone is enough to find the action again.
 */
#include "src/browser/context_menu_ids.h"

#include <iterator>

#include "include/cef_menu_model.h"

namespace platform {
namespace {

struct KnownId {
  WebKitContextMenuAction action;
  int command_id;
};

constexpr KnownId kKnownIds[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, MENU_ID_BACK},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, MENU_ID_FORWARD},
    {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, MENU_ID_RELOAD},
    {WEBKIT_CONTEXT_MENU_ACTION_STOP, MENU_ID_STOPLOAD},
    {WEBKIT_CONTEXT_MENU_ACTION_CUT, MENU_ID_CUT},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, MENU_ID_COPY},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, MENU_ID_PASTE},
    {WEBKIT_CONTEXT_MENU_ACTION_DELETE, MENU_ID_DELETE},
    {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, MENU_ID_SELECT_ALL},
};

}  // namespace

int CommandIdForAction(WebKitContextMenuAction action) {
  for (const KnownId& known : kKnownIds) {
    if (known.action == action)
      return known.command_id;
  }
  // An action with the value 40 gets MENU_ID_ENGINE_FIRST + 40, and ActionForCommandId subtracts
  // the base to get 40 back.
  return MENU_ID_ENGINE_FIRST + static_cast<int>(action);
}

std::optional<WebKitContextMenuAction> ActionForCommandId(int command_id) {
  for (const KnownId& known : kKnownIds) {
    if (known.command_id == command_id)
      return known.action;
  }
  const int offset = command_id - MENU_ID_ENGINE_FIRST;
  // Both bounds are excluded: neither NO_ACTION nor CUSTOM names a stock item. Ids outside the
  // range give no action, and the menu treats them as client commands.
  if (offset <= WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION ||
      offset >= WEBKIT_CONTEXT_MENU_ACTION_CUSTOM) {
    return std::nullopt;
  }
  return static_cast<WebKitContextMenuAction>(offset);
}

}  // namespace platform
