/*
 * Keeps a menu as a vector of items that can be reached by position or by command id. The Add
 * methods insert at the end through their Insert counterparts, and all insertions meet in
 * InsertAt, which checks the range. Position methods go through At and command id methods through
 * GetIndexOf, mostly by way of Find, so a missing item yields a false, null or empty result rather
 * than an error. Each submenu is a model of its own that shares the delegate.
 */
#include "src/browser/menu_model_impl.h"

#include <utility>

#include "include/base/thread_checks.h"

namespace platform {

MenuModelImpl::MenuModelImpl(CefRefPtr<CefMenuModelDelegate> delegate,
                             bool is_submenu)
    : delegate_(std::move(delegate)), is_submenu_(is_submenu) {}

MenuModelImpl::~MenuModelImpl() = default;

bool MenuModelImpl::InsertAt(size_t index, Item item) {
  REQUIRE_UI_THREAD();
  // An index equal to the count is valid and appends: with 3 items, 0 to 3 are accepted and 4 is
  // refused.
  if (index > items_.size())
    return false;
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index),
                std::move(item));
  return true;
}

MenuModelImpl::Item* MenuModelImpl::At(size_t index) {
  REQUIRE_UI_THREAD();
  // The pointer goes into the vector, so it holds only until the next insertion, removal or Clear.
  return index < items_.size() ? &items_[index] : nullptr;
}

MenuModelImpl::Item* MenuModelImpl::Find(int command_id) {
  REQUIRE_UI_THREAD();
  // Inherits the rules of GetIndexOf: the first match wins, and -1 finds nothing. The pointer is
  // as short-lived as that of At.
  const int index = GetIndexOf(command_id);
  return index < 0 ? nullptr : &items_[static_cast<size_t>(index)];
}

bool MenuModelImpl::IsSubMenu() {
  REQUIRE_UI_THREAD();
  return is_submenu_;
}

bool MenuModelImpl::Clear() {
  REQUIRE_UI_THREAD();
  // Drops the list's references to its submenus too; a submenu that a caller still holds lives on,
  // detached from this menu.
  items_.clear();
  return true;
}

size_t MenuModelImpl::GetCount() {
  REQUIRE_UI_THREAD();
  return items_.size();
}

bool MenuModelImpl::AddSeparator() {
  REQUIRE_UI_THREAD();
  return InsertSeparatorAt(items_.size());
}

bool MenuModelImpl::AddItem(int command_id, const CefString& label) {
  REQUIRE_UI_THREAD();
  return InsertItemAt(items_.size(), command_id, label);
}

bool MenuModelImpl::AddCheckItem(int command_id, const CefString& label) {
  REQUIRE_UI_THREAD();
  return InsertCheckItemAt(items_.size(), command_id, label);
}

CefRefPtr<CefMenuModel> MenuModelImpl::AddSubMenu(int command_id,
                                                  const CefString& label) {
  REQUIRE_UI_THREAD();
  return InsertSubMenuAt(items_.size(), command_id, label);
}

bool MenuModelImpl::InsertSeparatorAt(size_t index) {
  REQUIRE_UI_THREAD();
  // The command id stays at its default of -1, which keeps separators out of reach of the methods
  // that look up by id.
  Item item;
  item.type = MENUITEMTYPE_SEPARATOR;
  return InsertAt(index, std::move(item));
}

bool MenuModelImpl::InsertItemAt(size_t index,
                                 int command_id,
                                 const CefString& label) {
  REQUIRE_UI_THREAD();
  Item item;
  item.command_id = command_id;
  item.label = label.ToString();
  return InsertAt(index, std::move(item));
}

bool MenuModelImpl::InsertCheckItemAt(size_t index,
                                      int command_id,
                                      const CefString& label) {
  REQUIRE_UI_THREAD();
  Item item;
  item.type = MENUITEMTYPE_CHECK;
  item.command_id = command_id;
  item.label = label.ToString();
  return InsertAt(index, std::move(item));
}

CefRefPtr<CefMenuModel> MenuModelImpl::InsertSubMenuAt(size_t index,
                                                       int command_id,
                                                       const CefString& label) {
  REQUIRE_UI_THREAD();
  Item item;
  item.type = MENUITEMTYPE_SUBMENU;
  item.command_id = command_id;
  item.label = label.ToString();
  // The submenu gets the same delegate as its parent and starts empty; the caller fills it through
  // the returned pointer.
  item.submenu = new MenuModelImpl(delegate_, true);
  // Taken before the item is moved into InsertAt, since item.submenu can't be relied on
  // afterwards.
  CefRefPtr<MenuModelImpl> submenu = item.submenu;
  // On a bad index the new submenu is released again when this method returns, and the menu is
  // unchanged.
  if (!InsertAt(index, std::move(item)))
    return nullptr;
  return submenu.get();
}

bool MenuModelImpl::Remove(int command_id) {
  REQUIRE_UI_THREAD();
  const int index = GetIndexOf(command_id);
  // Removes only the first item with this id; a duplicate further down stays and is found by the
  // next call.
  return index >= 0 && RemoveAt(static_cast<size_t>(index));
}

bool MenuModelImpl::RemoveAt(size_t index) {
  REQUIRE_UI_THREAD();
  // Stricter than InsertAt, because the end position holds no item: with 3 items, 2 is the last
  // index accepted.
  if (index >= items_.size())
    return false;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

int MenuModelImpl::GetIndexOf(int command_id) {
  REQUIRE_UI_THREAD();
  // Separators carry -1, as does any item given that id, so without this check a search for -1
  // would return the first of them as a match.
  if (command_id == -1)
    return -1;
  // Searches this level only; items inside a submenu must be looked up on the submenu's own model.
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].command_id == command_id)
      return static_cast<int>(i);
  }
  return -1;
}

int MenuModelImpl::GetCommandIdAt(size_t index) {
  REQUIRE_UI_THREAD();
  Item* item = At(index);
  // A result of -1 is ambiguous: the index is out of range, or the item there has no id, as with a
  // separator.
  return item ? item->command_id : -1;
}

bool MenuModelImpl::SetCommandIdAt(size_t index, int command_id) {
  REQUIRE_UI_THREAD();
  Item* item = At(index);
  // Separators must keep -1; the methods that look up by id rely on never meeting one.
  if (!item || item->type == MENUITEMTYPE_SEPARATOR)
    return false;
  item->command_id = command_id;
  return true;
}

CefString MenuModelImpl::GetLabel(int command_id) {
  REQUIRE_UI_THREAD();
  Item* item = Find(command_id);
  // An empty string stands for a missing item as well as for an item with an empty label.
  return item ? item->label : std::string();
}

CefString MenuModelImpl::GetLabelAt(size_t index) {
  REQUIRE_UI_THREAD();
  Item* item = At(index);
  return item ? item->label : std::string();
}

bool MenuModelImpl::SetLabel(int command_id, const CefString& label) {
  REQUIRE_UI_THREAD();
  Item* item = Find(command_id);
  // No separator check is needed as in SetLabelAt, because Find can't return one.
  if (!item)
    return false;
  item->label = label.ToString();
  return true;
}

bool MenuModelImpl::SetLabelAt(size_t index, const CefString& label) {
  REQUIRE_UI_THREAD();
  Item* item = At(index);
  if (!item || item->type == MENUITEMTYPE_SEPARATOR)
    return false;
  item->label = label.ToString();
  return true;
}

cef_menu_item_type_t MenuModelImpl::GetType(int command_id) {
  REQUIRE_UI_THREAD();
  Item* item = Find(command_id);
  return item ? item->type : MENUITEMTYPE_NONE;
}

cef_menu_item_type_t MenuModelImpl::GetTypeAt(size_t index) {
  REQUIRE_UI_THREAD();
  Item* item = At(index);
  return item ? item->type : MENUITEMTYPE_NONE;
}

CefRefPtr<CefMenuModel> MenuModelImpl::GetSubMenu(int command_id) {
  REQUIRE_UI_THREAD();
  Item* item = Find(command_id);
  // Null both when the id is unknown and when the item is not a submenu, as only InsertSubMenuAt
  // fills the field.
  return item ? item->submenu.get() : nullptr;
}

CefRefPtr<CefMenuModel> MenuModelImpl::GetSubMenuAt(size_t index) {
  REQUIRE_UI_THREAD();
  Item* item = At(index);
  return item ? item->submenu.get() : nullptr;
}

bool MenuModelImpl::IsEnabled(int command_id) {
  REQUIRE_UI_THREAD();
  Item* item = Find(command_id);
  return item && item->enabled;
}

bool MenuModelImpl::IsEnabledAt(size_t index) {
  REQUIRE_UI_THREAD();
  Item* item = At(index);
  return item && item->enabled;
}

bool MenuModelImpl::SetEnabled(int command_id, bool enabled) {
  REQUIRE_UI_THREAD();
  Item* item = Find(command_id);
  if (!item)
    return false;
  item->enabled = enabled;
  return true;
}

bool MenuModelImpl::SetEnabledAt(size_t index, bool enabled) {
  REQUIRE_UI_THREAD();
  Item* item = At(index);
  // Separators are accepted here, unlike in SetLabelAt and SetCommandIdAt; the flag is simply
  // stored.
  if (!item)
    return false;
  item->enabled = enabled;
  return true;
}

bool MenuModelImpl::IsChecked(int command_id) {
  REQUIRE_UI_THREAD();
  Item* item = Find(command_id);
  return item && item->checked;
}

bool MenuModelImpl::IsCheckedAt(size_t index) {
  REQUIRE_UI_THREAD();
  Item* item = At(index);
  return item && item->checked;
}

bool MenuModelImpl::SetChecked(int command_id, bool checked) {
  REQUIRE_UI_THREAD();
  Item* item = Find(command_id);
  // Only check items can carry a mark, so for commands and submenus this fails and checked stays
  // false.
  if (!item || item->type != MENUITEMTYPE_CHECK)
    return false;
  item->checked = checked;
  return true;
}

bool MenuModelImpl::SetCheckedAt(size_t index, bool checked) {
  REQUIRE_UI_THREAD();
  Item* item = At(index);
  if (!item || item->type != MENUITEMTYPE_CHECK)
    return false;
  item->checked = checked;
  return true;
}

}  // namespace platform

// static
CefRefPtr<CefMenuModel> CefMenuModel::CreateMenuModel(
    CefRefPtr<CefMenuModelDelegate> delegate) {
  // A menu made here is a top-level one; submenus come only from InsertSubMenuAt, which passes
  // true.
  return new platform::MenuModelImpl(std::move(delegate), false);
}
