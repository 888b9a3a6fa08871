// ClientHandler: browser commands and context menus.
#include "handler/client_handler.h"

#include <string>

#include "handler/chrome_command_filter.h"
#include "handler/context_menu_builder.h"
#include "include/base/cef_logging.h"
#include "include/base/thread_checks.h"

namespace client {

// True tells CEF the command was handled, which is how a blocked command is dropped; false lets it
// run. The filter is built afresh on each call from two members, so it keeps nothing between
// commands.
bool ClientHandler::OnChromeCommand(CefRefPtr<CefBrowser> browser,
                                    int command_id,
                                    cef_window_open_disposition_t disposition) {
  REQUIRE_UI_THREAD();
  const ChromeCommandFilter filter(with_controls_, filter_chrome_commands_);
  if (!filter.ShouldBlock(command_id, disposition))
    return false;
  LOG(INFO) << "Blocking command " << command_id << " with disposition "
            << disposition;
  return true;
}

bool ClientHandler::IsChromeAppMenuItemVisible(CefRefPtr<CefBrowser> browser,
                                               int command_id) {
  REQUIRE_UI_THREAD();
  return ChromeCommandFilter(with_controls_, filter_chrome_commands_)
      .IsAppMenuItemVisible(command_id);
}

bool ClientHandler::IsChromePageActionIconVisible(
    cef_chrome_page_action_icon_type_t icon_type) {
  REQUIRE_UI_THREAD();
  return ChromeCommandFilter(with_controls_, filter_chrome_commands_)
      .IsPageActionIconVisible(icon_type);
}

// The filter is not given the button type, so one answer holds for all toolbar buttons.
bool ClientHandler::IsChromeToolbarButtonVisible(
    cef_chrome_toolbar_button_type_t button_type) {
  REQUIRE_UI_THREAD();
  return ChromeCommandFilter(with_controls_, filter_chrome_commands_)
      .IsToolbarButtonVisible();
}

void ClientHandler::OnBeforeContextMenu(CefRefPtr<CefBrowser> browser,
                                        CefRefPtr<CefFrame> frame,
                                        CefRefPtr<CefContextMenuParams> params,
                                        CefRefPtr<CefMenuModel> model) {
  REQUIRE_UI_THREAD();
  // Without the diagnostic menu the method ends here: no diagnostic items are added and the
  // delegate does not get to see the model.
  if (!ContextMenuBuilder::IsDiagnosticMenuEnabled()) {
    ContextMenuBuilder::KeepCopyAndPaste(model);
    return;
  }
  // Alloy-style browsers skip this step, and so does a Chrome-style one that has controls and no
  // command filtering. It runs before the diagnostic items are added, so they are not subject to
  // the filter.
  if (!use_alloy_style_ && (!with_controls_ || filter_chrome_commands_))
    ContextMenuBuilder::Filter(model);
  // The state is a snapshot taken for this one menu. A toggle flipped in OnContextMenuCommand
  // therefore shows the next time a menu is opened.
  ContextMenuBuilder::State state;
  state.alloy_style = use_alloy_style_;
  state.secure_connection = ContextMenuBuilder::HasSecureConnection(browser);
  state.mouse_cursor_change_disabled = mouse_cursor_change_disabled_;
  state.media_handling_disabled = media_handling_disabled_;
  state.offline = offline_;
  ContextMenuBuilder(state).AddDiagnosticItems(model, params->GetTypeFlags());
  // The delegate comes last so that it receives the model with the diagnostic items already in it.
  // It is null once DetachDelegate has run.
  if (delegate_)
    delegate_->OnBeforeContextMenu(model);
}

bool ClientHandler::OnContextMenuCommand(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefFrame> frame,
                                         CefRefPtr<CefContextMenuParams> params,
                                         int command_id,
                                         cef_event_flags_t event_flags) {
  REQUIRE_UI_THREAD();
  switch (command_id) {
    case kCommandShowDevTools:
      // A default point is (0, 0) and names no element, unlike the inspect command below, which
      // passes the place that was clicked.
      ShowDevTools(browser, CefPoint());
      return true;
    case kCommandCloseDevTools:
      browser->GetHost()->CloseDevTools();
      return true;
    case kCommandInspectElement:
      ShowDevTools(browser, CefPoint(params->GetXCoord(), params->GetYCoord()));
      return true;
    case kCommandShowSslInfo:
      ShowSSLInformation(browser);
      return true;
    case kCommandCursorChangeDisabled:
      // Only the flag changes here; other code reads it through mouse_cursor_change_disabled().
      mouse_cursor_change_disabled_ = !mouse_cursor_change_disabled_;
      return true;
    case kCommandMediaHandlingDisabled:
      media_handling_disabled_ = !media_handling_disabled_;
      return true;
    case kCommandOfflineMode:
      // The flag is flipped before it is passed on: from false it becomes true, and
      // SetOfflineState gets true.
      offline_ = !offline_;
      SetOfflineState(browser, offline_);
      return true;
    default:
      // False hands ids not listed here back to CEF, which then runs its own built-in commands.
      return false;
  }
}

}  // namespace client
