#include "include/cef_command_ids.h"

#include <string_view>

#include "include/cef_menu_model.h"

namespace {

struct NamedId {
  std::string_view name;
  int id;
};

// Application-menu commands have no item in the engine's context menu;
// their ids only have to stay stable and apart from the menu's ids.
constexpr int kAppCommandFirst = 34000;

constexpr NamedId kNamedIds[] = {
    // What the engine's context menu really shows.
    {"IDC_BACK", MENU_ID_BACK},
    {"IDC_FORWARD", MENU_ID_FORWARD},
    {"IDC_RELOAD", MENU_ID_RELOAD},
    {"IDC_RELOAD_BYPASSING_CACHE", MENU_ID_RELOAD_NOCACHE},
    {"IDC_STOP", MENU_ID_STOPLOAD},
    {"IDC_PRINT", MENU_ID_PRINT},
    {"IDC_CONTENT_CONTEXT_CUT", MENU_ID_CUT},
    {"IDC_CONTENT_CONTEXT_COPY", MENU_ID_COPY},
    {"IDC_CONTENT_CONTEXT_PASTE", MENU_ID_PASTE},
    {"IDC_CONTENT_CONTEXT_DELETE", MENU_ID_DELETE},
    {"IDC_CONTENT_CONTEXT_SELECTALL", MENU_ID_SELECT_ALL},
    {"IDC_CONTENT_CONTEXT_UNDO", MENU_ID_UNDO},
    {"IDC_CONTENT_CONTEXT_REDO", MENU_ID_REDO},
    // The client's own items; there are no extensions, so their range is
    // the same one.
    {"IDC_CONTENT_CONTEXT_CUSTOM_FIRST", MENU_ID_USER_FIRST},
    {"IDC_CONTENT_CONTEXT_CUSTOM_LAST", MENU_ID_USER_LAST},
    {"IDC_EXTENSIONS_CONTEXT_CUSTOM_FIRST", MENU_ID_USER_FIRST},
    {"IDC_EXTENSIONS_CONTEXT_CUSTOM_LAST", MENU_ID_USER_LAST},
    // Application-menu commands.
    {"IDC_NEW_WINDOW", kAppCommandFirst},
    {"IDC_NEW_INCOGNITO_WINDOW", kAppCommandFirst + 1},
    {"IDC_ZOOM_MENU", kAppCommandFirst + 2},
    {"IDC_ZOOM_PLUS", kAppCommandFirst + 3},
    {"IDC_ZOOM_NORMAL", kAppCommandFirst + 4},
    {"IDC_ZOOM_MINUS", kAppCommandFirst + 5},
    {"IDC_FULLSCREEN", kAppCommandFirst + 6},
    {"IDC_FIND", kAppCommandFirst + 7},
    {"IDC_FIND_NEXT", kAppCommandFirst + 8},
    {"IDC_FIND_PREVIOUS", kAppCommandFirst + 9},
    {"IDC_MORE_TOOLS_MENU", kAppCommandFirst + 10},
    {"IDC_CLEAR_BROWSING_DATA", kAppCommandFirst + 11},
    {"IDC_MANAGE_EXTENSIONS", kAppCommandFirst + 12},
    {"IDC_PERFORMANCE", kAppCommandFirst + 13},
    {"IDC_TASK_MANAGER", kAppCommandFirst + 14},
    {"IDC_DEV_TOOLS", kAppCommandFirst + 15},
    {"IDC_EDIT_MENU", kAppCommandFirst + 16},
    {"IDC_CUT", kAppCommandFirst + 17},
    {"IDC_COPY", kAppCommandFirst + 18},
    {"IDC_PASTE", kAppCommandFirst + 19},
    {"IDC_OPTIONS", kAppCommandFirst + 20},
    {"IDC_EXIT", kAppCommandFirst + 21},
};

}  // namespace

int cef_id_for_command_id_name(const CefString& name) {
  const std::string wanted = name.ToString();
  for (const NamedId& named : kNamedIds) {
    if (named.name == wanted)
      return named.id;
  }
  return -1;
}
