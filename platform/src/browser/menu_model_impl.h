// CefMenuModel as a plain list of items; the context menu reads it back
// to build the engine's menu.
//
// Threading: UI thread.
#ifndef PLATFORM_SRC_BROWSER_MENU_MODEL_IMPL_H_
#define PLATFORM_SRC_BROWSER_MENU_MODEL_IMPL_H_

#include <string>
#include <vector>

#include "include/cef_menu_model.h"

namespace platform {

// A reference-counted menu whose items live by value in one vector, in display order. Nested menus
// form a tree: an item holds a reference to its submenu, but a submenu knows nothing of its
// parent.
class MenuModelImpl : public CefMenuModel {
 public:
  // One menu entry. The defaults describe an enabled, unchecked command, so the Insert methods set
  // only what differs.
  struct Item {
    cef_menu_item_type_t type = MENUITEMTYPE_COMMAND;
    // -1 means no id. Ids need not be unique; lookups take the first match.
    int command_id = -1;
    std::string label;
    bool enabled = true;
    // Changes only on items of type MENUITEMTYPE_CHECK.
    bool checked = false;
    // Set only for MENUITEMTYPE_SUBMENU, null otherwise.
    CefRefPtr<MenuModelImpl> submenu;
  };

  MenuModelImpl(CefRefPtr<CefMenuModelDelegate> delegate, bool is_submenu);
  MenuModelImpl(const MenuModelImpl&) = delete;
  MenuModelImpl& operator=(const MenuModelImpl&) = delete;

  // Refers to the live list, not a copy: changing the menu while walking it invalidates iterators.
  const std::vector<Item>& items() const { return items_; }
  CefRefPtr<CefMenuModelDelegate> delegate() const { return delegate_; }

  bool IsSubMenu() override;
  bool Clear() override;
  size_t GetCount() override;
  bool AddSeparator() override;
  bool AddItem(int command_id, const CefString& label) override;
  bool AddCheckItem(int command_id, const CefString& label) override;
  CefRefPtr<CefMenuModel> AddSubMenu(int command_id,
                                     const CefString& label) override;
  bool InsertSeparatorAt(size_t index) override;
  bool InsertItemAt(size_t index,
                    int command_id,
                    const CefString& label) override;
  bool InsertCheckItemAt(size_t index,
                         int command_id,
                         const CefString& label) override;
  CefRefPtr<CefMenuModel> InsertSubMenuAt(size_t index,
                                          int command_id,
                                          const CefString& label) override;
  bool Remove(int command_id) override;
  bool RemoveAt(size_t index) override;
  // Position of the first item with this id on this level, or -1 if there is none.
  int GetIndexOf(int command_id) override;
  int GetCommandIdAt(size_t index) override;
  bool SetCommandIdAt(size_t index, int command_id) override;
  CefString GetLabel(int command_id) override;
  CefString GetLabelAt(size_t index) override;
  bool SetLabel(int command_id, const CefString& label) override;
  bool SetLabelAt(size_t index, const CefString& label) override;
  cef_menu_item_type_t GetType(int command_id) override;
  cef_menu_item_type_t GetTypeAt(size_t index) override;
  CefRefPtr<CefMenuModel> GetSubMenu(int command_id) override;
  CefRefPtr<CefMenuModel> GetSubMenuAt(size_t index) override;
  bool IsEnabled(int command_id) override;
  bool IsEnabledAt(size_t index) override;
  bool SetEnabled(int command_id, bool enabled) override;
  bool SetEnabledAt(size_t index, bool enabled) override;
  bool IsChecked(int command_id) override;
  bool IsCheckedAt(size_t index) override;
  bool SetChecked(int command_id, bool checked) override;
  bool SetCheckedAt(size_t index, bool checked) override;

 private:
  // Private, so that the model is destroyed only through its reference count.
  ~MenuModelImpl() override;

  // False, with the list unchanged, when |index| is beyond the end.
  bool InsertAt(size_t index, Item item);
  // Null when out of range.
  Item* At(size_t index);
  // Null when no item has the id. Like the pointer from At, it must not be kept across a change to
  // the list.
  Item* Find(int command_id);

  // Handed on to each submenu made by this model, so a whole tree shares one delegate.
  const CefRefPtr<CefMenuModelDelegate> delegate_;
  const bool is_submenu_;
  // Separators in here always have command_id -1, which SetCommandIdAt preserves.
  std::vector<Item> items_;

  IMPLEMENT_REFCOUNTING(MenuModelImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_MENU_MODEL_IMPL_H_
