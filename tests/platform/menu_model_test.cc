// The menu model the client edits before a context menu shows.
#include <gtest/gtest.h>

#include "include/cef_menu_model.h"

namespace {

TEST(MenuModelTest, EditsKeepOrderIdsAndStates) {
  CefRefPtr<CefMenuModel> model = CefMenuModel::CreateMenuModel(nullptr);
  EXPECT_FALSE(model->IsSubMenu());
  EXPECT_TRUE(model->AddItem(MENU_ID_COPY, "Copy"));
  EXPECT_TRUE(model->AddSeparator());
  EXPECT_TRUE(model->AddCheckItem(MENU_ID_USER_FIRST, "Offline"));
  // Inserting in front shifts the rest: Paste 0, Copy 1, separator 2, Offline 3. Index 9 is past
  // the end, so the next insert is refused and the count stays four.
  EXPECT_TRUE(model->InsertItemAt(0, MENU_ID_PASTE, "Paste"));
  EXPECT_FALSE(model->InsertItemAt(9, MENU_ID_CUT, "Cut"));
  ASSERT_EQ(4u, model->GetCount());
  EXPECT_EQ(MENU_ID_PASTE, model->GetCommandIdAt(0));
  EXPECT_EQ(1, model->GetIndexOf(MENU_ID_COPY));
  // A separator has no command of its own and reports -1.
  EXPECT_EQ(-1, model->GetCommandIdAt(2));
  EXPECT_EQ(MENUITEMTYPE_SEPARATOR, model->GetTypeAt(2));
  EXPECT_EQ("Copy", model->GetLabel(MENU_ID_COPY).ToString());

  EXPECT_FALSE(model->SetChecked(MENU_ID_COPY, true));  // not a check item
  EXPECT_TRUE(model->SetChecked(MENU_ID_USER_FIRST, true));
  EXPECT_TRUE(model->IsChecked(MENU_ID_USER_FIRST));
  EXPECT_TRUE(model->SetEnabled(MENU_ID_PASTE, false));
  EXPECT_FALSE(model->IsEnabledAt(0));

  EXPECT_TRUE(model->Remove(MENU_ID_PASTE));
  EXPECT_FALSE(model->Remove(MENU_ID_PASTE));
  EXPECT_EQ(-1, model->GetIndexOf(MENU_ID_PASTE));
  // An index out of range gives an empty label. Three items are left here.
  EXPECT_TRUE(model->GetLabelAt(7).empty());

  CefRefPtr<CefMenuModel> sub =
      model->AddSubMenu(MENU_ID_USER_FIRST + 1, "More");
  ASSERT_TRUE(sub);
  EXPECT_TRUE(sub->IsSubMenu());
  sub->AddItem(MENU_ID_USER_FIRST + 2, "Inner");
  // The item was added through sub but is counted through the parent, so both must refer to one
  // submenu.
  EXPECT_EQ(1u, model->GetSubMenu(MENU_ID_USER_FIRST + 1)->GetCount());

  EXPECT_TRUE(model->Clear());
  EXPECT_EQ(0u, model->GetCount());
}

}  // namespace
