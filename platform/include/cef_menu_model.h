// A menu as a list of items (commands, check items, separators and
// submenus) that the client can read and change before it is shown.
//
// Threading: UI thread.
#ifndef PLATFORM_INCLUDE_CEF_MENU_MODEL_H_
#define PLATFORM_INCLUDE_CEF_MENU_MODEL_H_

#include <cstddef>

#include "include/cef_base_ref_counted.h"
#include "include/cef_menu_model_delegate.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

// Command ids of the web engine's own context-menu items. Engine items
// that have no id here get one from MENU_ID_ENGINE_FIRST on.
enum cef_menu_id_t {
  MENU_ID_BACK = 100,
  MENU_ID_FORWARD = 101,
  MENU_ID_RELOAD = 102,
  MENU_ID_RELOAD_NOCACHE = 103,
  MENU_ID_STOPLOAD = 104,
  MENU_ID_UNDO = 110,
  MENU_ID_REDO = 111,
  MENU_ID_CUT = 112,
  MENU_ID_COPY = 113,
  MENU_ID_PASTE = 114,
  MENU_ID_DELETE = 115,
  MENU_ID_SELECT_ALL = 116,
  MENU_ID_FIND = 130,
  MENU_ID_PRINT = 131,
  MENU_ID_VIEW_SOURCE = 132,
  // Engine items without an id of their own (open link, copy link...).
  MENU_ID_ENGINE_FIRST = 1000,
  MENU_ID_ENGINE_LAST = 1999,
  // Items the client adds.
  MENU_ID_USER_FIRST = 26500,
  MENU_ID_USER_LAST = 28500,
};

enum cef_menu_item_type_t {
  MENUITEMTYPE_NONE = 0,
  MENUITEMTYPE_COMMAND,
  MENUITEMTYPE_CHECK,
  MENUITEMTYPE_RADIO,
  MENUITEMTYPE_SEPARATOR,
  MENUITEMTYPE_SUBMENU,
};

// Indexes count from 0; methods taking an id act on the first item with
// that id. Calls with an index or id that is not there return false, -1,
// an empty label or null.
class CefMenuModel : public virtual CefBaseRefCounted {
 public:
  // A free-standing model for the client's own menus.
  static CefRefPtr<CefMenuModel> CreateMenuModel(
      CefRefPtr<CefMenuModelDelegate> delegate);

  virtual bool IsSubMenu() = 0;
  virtual bool Clear() = 0;
  virtual size_t GetCount() = 0;
  virtual bool AddSeparator() = 0;
  virtual bool AddItem(int command_id, const CefString& label) = 0;
  virtual bool AddCheckItem(int command_id, const CefString& label) = 0;
  virtual CefRefPtr<CefMenuModel> AddSubMenu(int command_id,
                                             const CefString& label) = 0;
  virtual bool InsertSeparatorAt(size_t index) = 0;
  virtual bool InsertItemAt(size_t index,
                            int command_id,
                            const CefString& label) = 0;
  virtual bool InsertCheckItemAt(size_t index,
                                 int command_id,
                                 const CefString& label) = 0;
  virtual CefRefPtr<CefMenuModel> InsertSubMenuAt(size_t index,
                                                  int command_id,
                                                  const CefString& label) = 0;
  virtual bool Remove(int command_id) = 0;
  virtual bool RemoveAt(size_t index) = 0;
  virtual int GetIndexOf(int command_id) = 0;
  // Separators have id -1.
  virtual int GetCommandIdAt(size_t index) = 0;
  virtual bool SetCommandIdAt(size_t index, int command_id) = 0;
  virtual CefString GetLabel(int command_id) = 0;
  virtual CefString GetLabelAt(size_t index) = 0;
  virtual bool SetLabel(int command_id, const CefString& label) = 0;
  virtual bool SetLabelAt(size_t index, const CefString& label) = 0;
  virtual cef_menu_item_type_t GetType(int command_id) = 0;
  virtual cef_menu_item_type_t GetTypeAt(size_t index) = 0;
  virtual CefRefPtr<CefMenuModel> GetSubMenu(int command_id) = 0;
  virtual CefRefPtr<CefMenuModel> GetSubMenuAt(size_t index) = 0;
  virtual bool IsEnabled(int command_id) = 0;
  virtual bool IsEnabledAt(size_t index) = 0;
  virtual bool SetEnabled(int command_id, bool enabled) = 0;
  virtual bool SetEnabledAt(size_t index, bool enabled) = 0;
  // Check items only.
  virtual bool IsChecked(int command_id) = 0;
  virtual bool IsCheckedAt(size_t index) = 0;
  virtual bool SetChecked(int command_id, bool checked) = 0;
  virtual bool SetCheckedAt(size_t index, bool checked) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_MENU_MODEL_H_
