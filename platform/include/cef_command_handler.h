// Browser commands and the visibility of the browser's own toolbar, menu
// and page-action items. These exist for browsers of the Chrome runtime
// style only; this layer hosts Alloy-style browsers, which have no such
// commands or items, so it never calls this handler. Clients implement it
// to state their rules.
//
// Threading: UI thread.
#ifndef PLATFORM_INCLUDE_CEF_COMMAND_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_COMMAND_HANDLER_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_popup_features.h"

// Page-action icons of the location bar; only those clients name are
// listed.
enum cef_chrome_page_action_icon_type_t {
  CEF_CPAIT_FIND = 4,
  CEF_CPAIT_ZOOM = 23,
};

// Buttons of the toolbar.
enum cef_chrome_toolbar_button_type_t {
  CEF_CTBT_CAST = 0,
  CEF_CTBT_DOWNLOAD,
  CEF_CTBT_SEND_TAB_TO_SELF,
  CEF_CTBT_SIDE_PANEL,
};

class CefCommandHandler : public virtual CefBaseRefCounted {
 public:
  // True blocks |command_id| (cef_command_ids.h).
  virtual bool OnChromeCommand(CefRefPtr<CefBrowser> browser,
                               int command_id,
                               cef_window_open_disposition_t disposition) {
    return false;
  }
  virtual bool IsChromeAppMenuItemVisible(CefRefPtr<CefBrowser> browser,
                                          int command_id) {
    return true;
  }
  virtual bool IsChromePageActionIconVisible(
      cef_chrome_page_action_icon_type_t icon_type) {
    return true;
  }
  virtual bool IsChromeToolbarButtonVisible(
      cef_chrome_toolbar_button_type_t button_type) {
    return true;
  }
};

#endif  // PLATFORM_INCLUDE_CEF_COMMAND_HANDLER_H_
