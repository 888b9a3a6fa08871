/*
 * Decides whether a browser command may run and whether its menu item or icon is shown, by
 * comparing numeric command ids with fixed lists. The lists are written as names and turned into
 * numbers through cef_id_for_command_id_name, so no id is hard-coded here. ShouldBlock consults
 * both the application menu and the context menu list, while menu visibility looks at the first
 * alone. The two constructor flags choose how strictly the lists apply.
 */
#include "handler/chrome_command_filter.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "include/cef_command_ids.h"

namespace client {
namespace {

// Names without a command on this platform resolve to -1 and are left out.
std::vector<int> ResolveIds(std::initializer_list<const char*> names) {
  std::vector<int> ids;
  for (const char* name : names) {
    const int id = cef_id_for_command_id_name(name);
    if (id != -1)
      ids.push_back(id);
  }
  return ids;
}

bool Contains(const std::vector<int>& ids, int command_id) {
  return std::find(ids.begin(), ids.end(), command_id) != ids.end();
}

using IdRange = std::pair<int, int>;

std::vector<IdRange> ResolveRanges(
    std::initializer_list<std::pair<const char*, const char*>> names) {
  std::vector<IdRange> ranges;
  for (const auto& [first_name, last_name] : names) {
    const int first = cef_id_for_command_id_name(first_name);
    const int last = cef_id_for_command_id_name(last_name);
    // A range needs both ends. With -1 as its first end it would take in every id from 0 up to its
    // last.
    if (first != -1 && last != -1)
      ranges.emplace_back(first, last);
  }
  return ranges;
}

// Both ends belong to the range: 10 to 20 accepts 10 and 20 but not 21.
bool InRanges(const std::vector<IdRange>& ranges, int command_id) {
  return std::any_of(ranges.begin(), ranges.end(), [command_id](IdRange r) {
    return command_id >= r.first && command_id <= r.second;
  });
}

}  // namespace

// static
bool ChromeCommandFilter::IsAllowedAppMenuCommandId(int command_id) {
  static const std::vector<int> kIds = ResolveIds({
      "IDC_NEW_WINDOW",
      "IDC_NEW_INCOGNITO_WINDOW",
      "IDC_ZOOM_MENU",
      "IDC_ZOOM_PLUS",
      "IDC_ZOOM_NORMAL",
      "IDC_ZOOM_MINUS",
      "IDC_FULLSCREEN",
      "IDC_PRINT",
      "IDC_FIND",
      "IDC_FIND_NEXT",
      "IDC_FIND_PREVIOUS",
      "IDC_MORE_TOOLS_MENU",
      "IDC_CLEAR_BROWSING_DATA",
      "IDC_MANAGE_EXTENSIONS",
      "IDC_PERFORMANCE",
      "IDC_TASK_MANAGER",
      "IDC_DEV_TOOLS",
      "IDC_EDIT_MENU",
      "IDC_CUT",
      "IDC_COPY",
      "IDC_PASTE",
      "IDC_OPTIONS",
      "IDC_EXIT",
  });
  return Contains(kIds, command_id);
}

// static
bool ChromeCommandFilter::IsAllowedContextMenuCommandId(int command_id) {
  static const std::vector<IdRange> kRanges = ResolveRanges({
      {"IDC_CONTENT_CONTEXT_CUSTOM_FIRST", "IDC_CONTENT_CONTEXT_CUSTOM_LAST"},
      {"IDC_EXTENSIONS_CONTEXT_CUSTOM_FIRST",
       "IDC_EXTENSIONS_CONTEXT_CUSTOM_LAST"},
  });
  static const std::vector<int> kIds = ResolveIds({
      "IDC_BACK",
      "IDC_FORWARD",
      "IDC_RELOAD",
      "IDC_RELOAD_BYPASSING_CACHE",
      "IDC_RELOAD_CLEARING_CACHE",
      "IDC_STOP",
      "IDC_PRINT",
      "IDC_CONTENT_CONTEXT_CUT",
      "IDC_CONTENT_CONTEXT_COPY",
      "IDC_CONTENT_CONTEXT_PASTE",
      "IDC_CONTENT_CONTEXT_PASTE_AND_MATCH_STYLE",
      "IDC_CONTENT_CONTEXT_DELETE",
      "IDC_CONTENT_CONTEXT_SELECTALL",
      "IDC_CONTENT_CONTEXT_UNDO",
      "IDC_CONTENT_CONTEXT_REDO",
  });
  return InRanges(kRanges, command_id) || Contains(kIds, command_id);
}

// static
bool ChromeCommandFilter::IsAllowedCommandId(int command_id) {
  return IsAllowedAppMenuCommandId(command_id) ||
         IsAllowedContextMenuCommandId(command_id);
}

bool ChromeCommandFilter::ShouldBlock(
    int command_id,
    cef_window_open_disposition_t disposition) const {
  // This flag outranks the other one: the lists alone decide, and the disposition is ignored even
  // for a browser with its own controls.
  if (filter_commands_)
    return !IsAllowedCommandId(command_id);
  if (with_controls_)
    return false;
  // Without controls or filtering, a listed command must also target the current tab: IDC_BACK
  // runs there but is blocked when it asks for a new window.
  return !IsAllowedCommandId(command_id) || disposition != CEF_WOD_CURRENT_TAB;
}

// The context menu list is left out on purpose of the test: under filtering IDC_BACK is hidden
// here although ShouldBlock lets it run.
bool ChromeCommandFilter::IsAppMenuItemVisible(int command_id) const {
  return !filter_commands_ || IsAllowedAppMenuCommandId(command_id);
}

// Under filtering just the find and zoom icons remain.
bool ChromeCommandFilter::IsPageActionIconVisible(
    cef_chrome_page_action_icon_type_t icon_type) const {
  return !filter_commands_ || icon_type == CEF_CPAIT_FIND ||
         icon_type == CEF_CPAIT_ZOOM;
}

}  // namespace client
