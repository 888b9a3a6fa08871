// The context menu's model as the client changes it: Copy and Paste for
// ordinary users, the filter of the command list, and the diagnostic items.
//
// Models are written as words: "113" a command, "113:Copy" one with its
// label, "x113" a disabled one, "c26504" / "C26504" an unchecked / checked
// check item, "-" a separator, "s900( ... )" a submenu.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>

#include "handler/context_menu_builder.h"
#include "include/cef_context_menu_handler.h"
#include "include/cef_menu_model.h"

namespace client {
namespace {

// The filter cases use this as an engine command that is not on the allowed list: wherever it
// occurs the expected text lacks it, and the separators around it have to be tidied away.
constexpr int kCopyLinkId = MENU_ID_ENGINE_FIRST + 4;

// Recursion mirrors the nesting. The stream is passed by reference, so when a submenu's call
// returns at its ")", the caller carries on with the word after it. Since words are split at white
// space, "s900(" must be written without a gap, ")" must stand alone, and labels use underscores
// instead of spaces.
void AddWords(CefRefPtr<CefMenuModel> model, std::istringstream& words) {
  std::string word;
  while (words >> word) {
    if (word == ")")
      return;
    if (word == "-") {
      model->AddSeparator();
      continue;
    }
    // A word that begins with a digit is a plain item without a prefix letter; otherwise the first
    // letter is the kind and is cut off before the id is read.
    const char kind = std::isdigit(word[0]) ? 'i' : word[0];
    const std::string rest = kind == 'i' ? word : word.substr(1);
    const size_t colon = rest.find(':');
    // Parsing stops at the first character that is not a digit, so "900(" from the word "s900("
    // still gives 900.
    const int id = std::atoi(rest.substr(0, colon).c_str());
    // "113" gets the made-up label "item113", while "113:" gets an empty one. The case about items
    // without a label depends on that difference.
    const std::string label = colon == std::string::npos
                                  ? "item" + std::to_string(id)
                                  : rest.substr(colon + 1);
    if (kind == 's') {
      AddWords(model->AddSubMenu(id, label), words);
    } else if (kind == 'c' || kind == 'C') {
      model->AddCheckItem(id, label);
      model->SetChecked(id, kind == 'C');
    } else {
      model->AddItem(id, label);
      // The item was just appended, so its index is the count minus one. Going by index hits this
      // very item even when the same id occurs twice in a model.
      model->SetEnabledAt(model->GetCount() - 1, kind != 'x');
    }
  }
}

CefRefPtr<CefMenuModel> Model(const std::string& text) {
  // No delegate is given: these models are only filled, changed and read back, not shown.
  CefRefPtr<CefMenuModel> model = CefMenuModel::CreateMenuModel(nullptr);
  std::istringstream words(text);
  AddWords(model, words);
  return model;
}

// The words of |model|, with labels when asked.
std::string Describe(CefRefPtr<CefMenuModel> model, bool labels = false) {
  // Writes the notation that AddWords reads, so cases can compare plain strings. The disabled
  // state is written for plain items only, not for check items or submenus.
  std::string text;
  for (size_t i = 0; i < model->GetCount(); ++i) {
    // The space goes before each word but the first, which leaves none at the end to upset the
    // exact comparison.
    if (!text.empty())
      text += ' ';
    const int id = model->GetCommandIdAt(i);
    const std::string label =
        labels ? ":" + model->GetLabelAt(i).ToString() : "";
    switch (model->GetTypeAt(i)) {
      case MENUITEMTYPE_SEPARATOR:
        text += "-";
        break;
      case MENUITEMTYPE_SUBMENU:
        text += "s" + std::to_string(id) + label + "( " +
                Describe(model->GetSubMenuAt(i), labels) + " )";
        break;
      case MENUITEMTYPE_CHECK:
        text +=
            (model->IsCheckedAt(i) ? "C" : "c") + std::to_string(id) + label;
        break;
      default:
        text += (model->IsEnabledAt(i) ? "" : "x") + std::to_string(id) + label;
        break;
    }
  }
  return text;
}

// Compares with labels, because the kept items must carry the text the engine gave them, and shows
// that the order is Copy, then Paste, whatever the engine's order was.
TEST(ContextMenuBuilderTest, OrdinaryUsersKeepOnlyTheEngineCopyAndPaste) {
  struct Case {
    const char* engine;
    const char* kept;
  };
  const Case cases[] = {
      // A selection.
      {"113:_Copy - 1020:_Search", "113:_Copy"},
      // An editable field; a disabled Paste comes back enabled.
      {"110:_Undo - 112:Cu_t 113:_Copy x114:_Paste 115:_Delete - "
       "116:Select_All",
       "113:_Copy 114:_Paste"},
      // Paste before Copy in the engine's menu: Copy still comes first.
      {"114:_Paste 113:_Copy", "113:_Copy 114:_Paste"},
      // Neither offered: nothing shows.
      {"100:_Back 101:_Forward 102:_Reload", ""},
      {"", ""},
      // An item without a label is not brought back.
      {"113: 114:_Paste", "114:_Paste"},
      // Only items of the top level count.
      {"s900:More( 113:_Copy )", ""},
  };
  for (const Case& c : cases) {
    CefRefPtr<CefMenuModel> model = Model(c.engine);
    ContextMenuBuilder::KeepCopyAndPaste(model);
    EXPECT_EQ(Describe(model, true), c.kept) << c.engine;
  }
}

TEST(ContextMenuBuilderTest, FilterKeepsAllowedItemsAndTidiesSeparators) {
  const std::string copy_link = std::to_string(kCopyLinkId);
  struct Case {
    std::string before;
    std::string after;
  };
  // In "130 132 - 131" the first two commands are dropped, which leaves "- 131"; the separator is
  // now leading and goes too. A run of separators shrinks to one, and one at either end
  // disappears, also inside submenus.
  const Case cases[] = {
      {"100 101 - 113 114", "100 101 - 113 114"},
      {"- 113 -", "113"},
      {"113 - - - 114", "113 - 114"},
      {copy_link + " - 113 - " + copy_link, "113"},
      {"113 - " + copy_link + " - 114", "113 - 114"},
      {"130 132 - 131", "131"},
      {"26500 26501 - c26506 - 28501", "26500 26501 - c26506"},
      // Submenus are filtered too and go when nothing is left in them.
      {"113 s900( " + copy_link + " - 130 ) 114", "113 114"},
      {"113 s900( - 100 " + copy_link + " - ) 114", "113 s900( 100 ) 114"},
      {"- -", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    CefRefPtr<CefMenuModel> model = Model(c.before);
    ContextMenuBuilder::Filter(model);
    EXPECT_EQ(Describe(model), c.after) << c.before;
  }
}

// The items come only for a page or frame menu. 26502, 26504 and 26505 need the Alloy style, 26503
// needs a secure connection, and the rest appear in both styles. A separator stands between
// groups, and before the first one only if the engine's menu had items.
TEST(ContextMenuBuilderTest, DiagnosticItemsFollowStyleConnectionAndFlags) {
  using State = ContextMenuBuilder::State;
  struct Case {
    const char* name;
    State state;
    int type_flags;
    const char* engine;
    const char* after;
  };
  State alloy;
  alloy.alloy_style = true;
  // Copied from the Alloy state, so only the three check flags differ. The connection stays
  // insecure, which is why 26503 is absent from that case.
  State alloy_all_set = alloy;
  alloy_all_set.mouse_cursor_change_disabled = true;
  alloy_all_set.media_handling_disabled = true;
  alloy_all_set.offline = true;
  State chrome_secure;
  chrome_secure.secure_connection = true;
  State alloy_secure = alloy;
  alloy_secure.secure_connection = true;
  const Case cases[] = {
      {"alloy page", alloy, CM_TYPEFLAG_PAGE, "100 101",
       "100 101 - 26500 26501 - 26502 - c26504 - c26505 - c26506"},
      {"empty model starts without a separator", alloy, CM_TYPEFLAG_PAGE, "",
       "26500 26501 - 26502 - c26504 - c26505 - c26506"},
      {"flags checked", alloy_all_set, CM_TYPEFLAG_FRAME | CM_TYPEFLAG_LINK,
       "113", "113 - 26500 26501 - 26502 - C26504 - C26505 - C26506"},
      {"secure alloy", alloy_secure, CM_TYPEFLAG_PAGE, "",
       "26500 26501 - 26502 - 26503 - c26504 - c26505 - c26506"},
      {"secure chrome style", chrome_secure, CM_TYPEFLAG_PAGE, "113",
       "113 - 26500 26501 - 26503 - c26506"},
      {"not a page or frame menu", alloy_all_set,
       CM_TYPEFLAG_LINK | CM_TYPEFLAG_SELECTION, "113", "113"},
  };
  for (const Case& c : cases) {
    CefRefPtr<CefMenuModel> model = Model(c.engine);
    ContextMenuBuilder(c.state).AddDiagnosticItems(model, c.type_flags);
    EXPECT_EQ(Describe(model), c.after) << c.name;
  }
}

TEST(ContextMenuBuilderTest, DiagnosticItemsCarryTheirLabels) {
  ContextMenuBuilder::State state;
  state.alloy_style = true;
  state.secure_connection = true;
  CefRefPtr<CefMenuModel> model = Model("");
  ContextMenuBuilder(state).AddDiagnosticItems(model, CM_TYPEFLAG_PAGE);
  // The handler tests choose items by these same texts, including the "&" in "&Show DevTools", so
  // a changed label has to be changed there as well.
  EXPECT_EQ(Describe(model, true),
            "26500:&Show DevTools 26501:Close DevTools - 26502:Inspect Element "
            "- 26503:Show SSL information - c26504:Cursor change disabled - "
            "c26505:Media handling disabled - c26506:Offline mode");
}

}  // namespace
}  // namespace client
