// The context menu of a page: the client sees the engine's items for the
// place that was clicked, may change them, and handles its own commands.
//
// Threading: UI thread. Order for one menu: OnBeforeContextMenu, then at
// most one OnContextMenuCommand, and OnContextMenuDismissed once the menu
// closed (not when no menu showed).
#ifndef PLATFORM_INCLUDE_CEF_CONTEXT_MENU_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_CONTEXT_MENU_HANDLER_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_menu_model.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

// What was under the pointer; several flags may be set.
enum cef_context_menu_type_flags_t {
  CM_TYPEFLAG_NONE = 0,
  CM_TYPEFLAG_PAGE = 1 << 0,
  CM_TYPEFLAG_FRAME = 1 << 1,
  CM_TYPEFLAG_LINK = 1 << 2,
  CM_TYPEFLAG_MEDIA = 1 << 3,
  CM_TYPEFLAG_SELECTION = 1 << 4,
  CM_TYPEFLAG_EDITABLE = 1 << 5,
};

// A snapshot of the place the menu is for; any thread.
class CefContextMenuParams : public virtual CefBaseRefCounted {
 public:
  // In view coordinates.
  virtual int GetXCoord() = 0;
  virtual int GetYCoord() = 0;
  // A mask of cef_context_menu_type_flags_t.
  virtual int GetTypeFlags() = 0;
  virtual CefString GetLinkUrl() = 0;
  // The link's text as shown.
  virtual CefString GetLinkText() = 0;
  // The image's or media element's source.
  virtual CefString GetSourceUrl() = 0;
  virtual CefString GetSelectionText() = 0;
  virtual CefString GetPageUrl() = 0;
  virtual CefString GetFrameUrl() = 0;
  virtual bool IsEditable() = 0;
};

class CefRunContextMenuCallback : public virtual CefBaseRefCounted {
 public:
  virtual void Continue(int command_id, cef_event_flags_t event_flags) = 0;
  virtual void Cancel() = 0;
};

class CefContextMenuHandler : public virtual CefBaseRefCounted {
 public:
  // |model| holds the engine's items; an empty model shows no menu.
  virtual void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser,
                                   CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefContextMenuParams> params,
                                   CefRefPtr<CefMenuModel> model) {}
  // True when the client shows the menu itself. Not called on this
  // platform: it always shows the menu itself.
  virtual bool RunContextMenu(CefRefPtr<CefBrowser> browser,
                              CefRefPtr<CefFrame> frame,
                              CefRefPtr<CefContextMenuParams> params,
                              CefRefPtr<CefMenuModel> model,
                              CefRefPtr<CefRunContextMenuCallback> callback) {
    return false;
  }
  // The user chose one of the client's items (an id the engine does not
  // know); true when handled. The engine's own items do their work
  // without this call.
  virtual bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser,
                                    CefRefPtr<CefFrame> frame,
                                    CefRefPtr<CefContextMenuParams> params,
                                    int command_id,
                                    cef_event_flags_t event_flags) {
    return false;
  }
  virtual void OnContextMenuDismissed(CefRefPtr<CefBrowser> browser,
                                      CefRefPtr<CefFrame> frame) {}
};

#endif  // PLATFORM_INCLUDE_CEF_CONTEXT_MENU_HANDLER_H_
