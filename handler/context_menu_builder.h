// The context menu of the client's browsers: ordinary users keep only the
// engine's Copy and Paste; the diagnostic menu ("IsAdmin" or "IsTest" on
// the command line) appends the client's own items, and for browsers
// without the Alloy style drops the engine items the client does not allow.
//
// Threading: UI thread.
#ifndef HANDLER_CONTEXT_MENU_BUILDER_H_
#define HANDLER_CONTEXT_MENU_BUILDER_H_

#include "include/cef_browser.h"
#include "include/cef_menu_model.h"

namespace client {

// The client's own context-menu items.
enum ContextMenuCommand {
  kCommandShowDevTools = MENU_ID_USER_FIRST,
  kCommandCloseDevTools,
  kCommandInspectElement,
  kCommandShowSslInfo,
  kCommandCursorChangeDisabled,
  kCommandMediaHandlingDisabled,
  kCommandOfflineMode,
};

class ContextMenuBuilder {
 public:
  // What decides the diagnostic items.
  struct State {
    bool alloy_style = false;
    bool secure_connection = false;
    bool mouse_cursor_change_disabled = false;
    bool media_handling_disabled = false;
    bool offline = false;
  };

  // Whether the global command line asks for the diagnostic menu.
  static bool IsDiagnosticMenuEnabled();
  // Whether |browser|'s visible page came over a secure connection.
  static bool HasSecureConnection(CefRefPtr<CefBrowser> browser);

  // Replaces |model| by new, enabled Copy and Paste items carrying the
  // labels the engine gave them; an item the engine did not offer stays
  // out.
  static void KeepCopyAndPaste(CefRefPtr<CefMenuModel> model);
  // Removes what the context-menu command list does not allow, walking
  // from the last item to the first: separators that would lead, trail or
  // double, submenus that end up empty, and disallowed commands.
  static void Filter(CefRefPtr<CefMenuModel> model);

  explicit ContextMenuBuilder(const State& state) : state_(state) {}

  // Appends the diagnostic items for a menu of |type_flags|
  // (cef_context_menu_type_flags_t); page and frame menus only.
  void AddDiagnosticItems(CefRefPtr<CefMenuModel> model, int type_flags) const;

 private:
  static void AddSeparatorUnlessEmpty(CefRefPtr<CefMenuModel> model);
  static void AddCheckItem(CefRefPtr<CefMenuModel> model,
                           int command_id,
                           const char* label,
                           bool checked);

  const State state_;
};

}  // namespace client

#endif  // HANDLER_CONTEXT_MENU_BUILDER_H_
