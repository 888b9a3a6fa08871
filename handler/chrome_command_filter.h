// Which browser commands the client's browsers allow, and what the command
// handler answers for them.
//
// Threading: any thread; the lists are built once, on first use.
#ifndef HANDLER_CHROME_COMMAND_FILTER_H_
#define HANDLER_CHROME_COMMAND_FILTER_H_

#include "include/cef_command_handler.h"
#include "include/cef_popup_features.h"

namespace client {

class ChromeCommandFilter {
 public:
  // |with_controls|: the handler's browser has its own controls;
  // |filter_commands|: the "filter-chrome-commands" switch.
  ChromeCommandFilter(bool with_controls, bool filter_commands)
      : with_controls_(with_controls), filter_commands_(filter_commands) {}

  // Commands of the application menu the client keeps.
  static bool IsAllowedAppMenuCommandId(int command_id);
  // Commands of the context menu the client keeps.
  static bool IsAllowedContextMenuCommandId(int command_id);
  // In either list.
  static bool IsAllowedCommandId(int command_id);

  // True when the command must not run.
  bool ShouldBlock(int command_id,
                   cef_window_open_disposition_t disposition) const;
  bool IsAppMenuItemVisible(int command_id) const;
  bool IsPageActionIconVisible(
      cef_chrome_page_action_icon_type_t icon_type) const;
  bool IsToolbarButtonVisible() const { return !filter_commands_; }

 private:
  const bool with_controls_;
  const bool filter_commands_;
};

}  // namespace client

#endif  // HANDLER_CHROME_COMMAND_FILTER_H_
