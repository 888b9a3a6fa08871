// The browser commands the client allows, and what its command handler
// answers for them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "handler/chrome_command_filter.h"
#include "handler/client_handler_std.h"
#include "include/cef_command_ids.h"
#include "include/cef_menu_model.h"
#include "tests/support/recording_handler_delegate.h"

namespace client {
namespace {

// Pins down which browser commands pass and which are blocked, from the name of a command up to
// the client handler's answer. Names are resolved to ids, the ids go through the static lists of
// ChromeCommandFilter, and filters built from two flags then combine those lists with the
// disposition. The last test asks ClientHandlerStd the same questions and reads the log line a
// blocked command leaves. This id, counted from the engine's first, is on neither list and serves
// throughout as the example of a command that is not allowed.
constexpr int kCopyLinkId = MENU_ID_ENGINE_FIRST + 4;

// An unknown name gives -1, as the first test checks, so a misspelt name in a later case would
// silently test the id -1 instead of a command.
int Id(const char* name) {
  return cef_id_for_command_id_name(name);
}

TEST(CommandIdsTest, NamesResolveToTheIdsOfTheContextMenu) {
  struct Case {
    const char* name;
    int id;
  };
  // Several names may share an id: the content and the extensions names for the custom range both
  // lead to MENU_ID_USER_FIRST and MENU_ID_USER_LAST. The lookup is case-sensitive, so "idc_back"
  // finds nothing.
  const Case cases[] = {
      {"IDC_BACK", MENU_ID_BACK},
      {"IDC_FORWARD", MENU_ID_FORWARD},
      {"IDC_RELOAD", MENU_ID_RELOAD},
      {"IDC_RELOAD_BYPASSING_CACHE", MENU_ID_RELOAD_NOCACHE},
      {"IDC_STOP", MENU_ID_STOPLOAD},
      {"IDC_PRINT", MENU_ID_PRINT},
      {"IDC_CONTENT_CONTEXT_CUT", MENU_ID_CUT},
      {"IDC_CONTENT_CONTEXT_COPY", MENU_ID_COPY},
      {"IDC_CONTENT_CONTEXT_PASTE", MENU_ID_PASTE},
      {"IDC_CONTENT_CONTEXT_DELETE", MENU_ID_DELETE},
      {"IDC_CONTENT_CONTEXT_SELECTALL", MENU_ID_SELECT_ALL},
      {"IDC_CONTENT_CONTEXT_UNDO", MENU_ID_UNDO},
      {"IDC_CONTENT_CONTEXT_REDO", MENU_ID_REDO},
      {"IDC_CONTENT_CONTEXT_CUSTOM_FIRST", MENU_ID_USER_FIRST},
      {"IDC_CONTENT_CONTEXT_CUSTOM_LAST", MENU_ID_USER_LAST},
      {"IDC_EXTENSIONS_CONTEXT_CUSTOM_FIRST", MENU_ID_USER_FIRST},
      {"IDC_EXTENSIONS_CONTEXT_CUSTOM_LAST", MENU_ID_USER_LAST},
      // The engine has no such items.
      {"IDC_RELOAD_CLEARING_CACHE", -1},
      {"IDC_CONTENT_CONTEXT_PASTE_AND_MATCH_STYLE", -1},
      {"IDC_NO_SUCH_COMMAND", -1},
      {"", -1},
      {"idc_back", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Id(c.name), c.id) << c.name;
}

TEST(CommandIdsTest, AppMenuCommandsHaveIdsOfTheirOwn) {
  // IDC_CUT, IDC_COPY and IDC_PASTE are not the IDC_CONTENT_CONTEXT_ names of the test above. They
  // must resolve to ids outside the menu ranges, so a list of ids can tell the two kinds apart.
  const char* names[] = {
      "IDC_NEW_WINDOW",
      "IDC_NEW_INCOGNITO_WINDOW",
      "IDC_ZOOM_MENU",
      "IDC_ZOOM_PLUS",
      "IDC_ZOOM_NORMAL",
      "IDC_ZOOM_MINUS",
      "IDC_FULLSCREEN",
      "IDC_FIND",
      "IDC_FIND_NEXT",
      "IDC_FIND_PREVIOUS",
      "IDC_MORE_TOOLS_MENU",
      "IDC_CLEAR_BROWSING_DATA",
      "IDC_MANAGE_EXTENSIONS",
      "IDC_PERFORMANCE",
      "IDC_TASK_MANAGER",
      "IDC_DEV_TOOLS",
      "IDC_EDIT_MENU",
      "IDC_CUT",
      "IDC_COPY",
      "IDC_PASTE",
      "IDC_OPTIONS",
      "IDC_EXIT",
  };
  std::set<int> ids;
  for (const char* name : names) {
    const int id = Id(name);
    EXPECT_NE(id, -1) << name;
    // Apart from the engine's and the client's menu items.
    EXPECT_FALSE(id >= MENU_ID_BACK && id <= MENU_ID_ENGINE_LAST) << name;
    EXPECT_FALSE(id >= MENU_ID_USER_FIRST && id <= MENU_ID_USER_LAST) << name;
    ids.insert(id);
  }
  // A set drops duplicates, so equal sizes prove that no two names share an id; if two did, the 22
  // names would leave only 21 ids.
  EXPECT_EQ(ids.size(), std::size(names));
}

TEST(ChromeCommandListsTest, ContextMenuListHoldsEditingNavigationAndOwnItems) {
  struct Case {
    int id;
    bool allowed;
  };
  // The user range is tested at both ends, inside, and one step outside each end, so an off-by-one
  // in either bound shows up. MENU_ID_FIND and MENU_ID_VIEW_SOURCE are menu ids too, yet not
  // allowed, and -1 matters because it is what an unknown name resolves to.
  const Case cases[] = {
      {MENU_ID_COPY, true},
      {MENU_ID_PASTE, true},
      {MENU_ID_CUT, true},
      {MENU_ID_UNDO, true},
      {MENU_ID_REDO, true},
      {MENU_ID_DELETE, true},
      {MENU_ID_SELECT_ALL, true},
      {MENU_ID_BACK, true},
      {MENU_ID_FORWARD, true},
      {MENU_ID_RELOAD, true},
      {MENU_ID_RELOAD_NOCACHE, true},
      {MENU_ID_STOPLOAD, true},
      {MENU_ID_PRINT, true},
      {MENU_ID_USER_FIRST, true},
      {MENU_ID_USER_FIRST + 6, true},
      {MENU_ID_USER_LAST, true},
      {MENU_ID_USER_FIRST - 1, false},
      {MENU_ID_USER_LAST + 1, false},
      {MENU_ID_FIND, false},
      {MENU_ID_VIEW_SOURCE, false},
      {kCopyLinkId, false},
      {Id("IDC_NEW_WINDOW"), false},
      {-1, false},
      {0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChromeCommandFilter::IsAllowedContextMenuCommandId(c.id),
              c.allowed)
        << c.id;
  }
}

TEST(ChromeCommandListsTest, AppMenuListHoldsItsNamedCommandsOnly) {
  EXPECT_TRUE(ChromeCommandFilter::IsAllowedAppMenuCommandId(Id("IDC_EXIT")));
  EXPECT_TRUE(ChromeCommandFilter::IsAllowedAppMenuCommandId(Id("IDC_FIND")));
  // IDC_PRINT resolves to MENU_ID_PRINT, which the context menu list allows as well, so this
  // command is on both lists.
  EXPECT_TRUE(ChromeCommandFilter::IsAllowedAppMenuCommandId(Id("IDC_PRINT")));
  EXPECT_FALSE(ChromeCommandFilter::IsAllowedAppMenuCommandId(MENU_ID_COPY));
  EXPECT_FALSE(
      ChromeCommandFilter::IsAllowedAppMenuCommandId(MENU_ID_USER_FIRST));
  EXPECT_FALSE(ChromeCommandFilter::IsAllowedAppMenuCommandId(-1));
  // The general check accepts an id that either list holds: IDC_EXIT passes through the app menu
  // list, and MENU_ID_COPY through the context menu list although the app menu list refuses it.
  EXPECT_TRUE(ChromeCommandFilter::IsAllowedCommandId(Id("IDC_EXIT")));
  EXPECT_TRUE(ChromeCommandFilter::IsAllowedCommandId(MENU_ID_COPY));
  EXPECT_FALSE(ChromeCommandFilter::IsAllowedCommandId(kCopyLinkId));
}

// With the filter flag the disposition plays no part: IDC_EXIT passes even for a new window. With
// both flags off the same command passes in the current tab but is blocked for a new foreground
// tab, so being on a list is needed but not enough.
TEST(ChromeCommandFilterTest, BlocksPerControlsFilterAndDisposition) {
  struct Case {
    bool with_controls;
    bool filter;
    int id;
    cef_window_open_disposition_t disposition;
    bool blocked;
  };
  const int exit_id = Id("IDC_EXIT");
  const Case cases[] = {
      // The filter flag blocks exactly what no list allows.
      {true, true, exit_id, CEF_WOD_NEW_WINDOW, false},
      {true, true, kCopyLinkId, CEF_WOD_CURRENT_TAB, true},
      {false, true, MENU_ID_COPY, CEF_WOD_NEW_FOREGROUND_TAB, false},
      {false, true, kCopyLinkId, CEF_WOD_CURRENT_TAB, true},
      // Without controls: allowed commands in the current tab only.
      {false, false, exit_id, CEF_WOD_CURRENT_TAB, false},
      {false, false, exit_id, CEF_WOD_NEW_FOREGROUND_TAB, true},
      {false, false, MENU_ID_BACK, CEF_WOD_NEW_WINDOW, true},
      {false, false, kCopyLinkId, CEF_WOD_CURRENT_TAB, true},
      // With controls and no filter nothing is blocked.
      {true, false, kCopyLinkId, CEF_WOD_NEW_WINDOW, false},
      {true, false, exit_id, CEF_WOD_CURRENT_TAB, false},
  };
  for (const Case& c : cases) {
    // The flags are fixed when a filter is built, so each row needs a filter of its own.
    const ChromeCommandFilter filter(c.with_controls, c.filter);
    EXPECT_EQ(filter.ShouldBlock(c.id, c.disposition), c.blocked)
        << "controls " << c.with_controls << " filter " << c.filter << " id "
        << c.id << " disposition " << c.disposition;
  }
}

TEST(ChromeCommandFilterTest, VisibilityFollowsTheFilterFlag) {
  const ChromeCommandFilter open(false, false);
  const ChromeCommandFilter filtered(true, true);
  // Visibility and blocking are separate answers. With both flags off this item is shown, although
  // the table above expects the same command to be blocked in the current tab.
  EXPECT_TRUE(open.IsAppMenuItemVisible(kCopyLinkId));
  EXPECT_TRUE(open.IsPageActionIconVisible(
      static_cast<cef_chrome_page_action_icon_type_t>(0)));
  EXPECT_TRUE(open.IsToolbarButtonVisible());

  EXPECT_TRUE(filtered.IsAppMenuItemVisible(Id("IDC_ZOOM_PLUS")));
  // Only the app menu list counts here: MENU_ID_COPY is an allowed command but is hidden, because
  // it is on the context menu list alone.
  EXPECT_FALSE(filtered.IsAppMenuItemVisible(MENU_ID_COPY));
  EXPECT_TRUE(filtered.IsPageActionIconVisible(CEF_CPAIT_FIND));
  EXPECT_TRUE(filtered.IsPageActionIconVisible(CEF_CPAIT_ZOOM));
  // Type 0 is neither the find nor the zoom icon, the two checked above as visible under the
  // filter.
  EXPECT_FALSE(filtered.IsPageActionIconVisible(
      static_cast<cef_chrome_page_action_icon_type_t>(0)));
  // The question names no button, so the answer holds for the whole toolbar at once.
  EXPECT_FALSE(filtered.IsToolbarButtonVisible());
}

// The handler's answers, with the log line of a blocked command.
TEST(ChromeCommandHandlerTest, BlockedCommandIsLoggedAndReportedAsHandled) {
  // Declared before the handler that gets its address, so it is destroyed after the references to
  // the handler are released.
  test_support::RecordingHandlerDelegate delegate;
  CefRefPtr<ClientHandlerStd> handler =
      new ClientHandlerStd(&delegate, /*with_controls=*/false, "");
  CefRefPtr<CefCommandHandler> commands = handler->GetCommandHandler();
  // The client handler is its own command handler. The cast picks the matching base, whose address
  // inside the object may differ from the start of the object.
  ASSERT_EQ(commands.get(), static_cast<CefCommandHandler*>(handler.get()));

  // The three calls share one capture, and their results are kept in variables until it ends. The
  // checks then find each log line by its id and disposition.
  testing::internal::CaptureStderr();
  const bool blocked =
      commands->OnChromeCommand(nullptr, kCopyLinkId, CEF_WOD_CURRENT_TAB);
  const bool allowed_blocked =
      commands->OnChromeCommand(nullptr, MENU_ID_COPY, CEF_WOD_CURRENT_TAB);
  // That copying is blocked for a new tab shows the handler's filter flag is off: with the flag
  // on, a listed command passes for any disposition.
  const bool new_tab_blocked = commands->OnChromeCommand(
      nullptr, MENU_ID_COPY, CEF_WOD_NEW_FOREGROUND_TAB);
  const std::string log = testing::internal::GetCapturedStderr();

  EXPECT_TRUE(blocked);
  EXPECT_FALSE(allowed_blocked);
  EXPECT_TRUE(new_tab_blocked);
  // The line end is part of the search, so "disposition 1" cannot match a longer number that
  // starts with 1.
  EXPECT_NE(log.find("Blocking command " + std::to_string(kCopyLinkId) +
                     " with disposition 1\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Blocking command 113 with disposition 3\n"),
            std::string::npos)
      << log;
  // The id 113 is MENU_ID_COPY, which was asked about twice. Only the call with disposition 3 may
  // leave a line; the allowed one with disposition 1 must stay silent.
  EXPECT_EQ(log.find("Blocking command 113 with disposition 1"),
            std::string::npos)
      << log;
  EXPECT_TRUE(commands->IsChromeAppMenuItemVisible(nullptr, kCopyLinkId));
  EXPECT_TRUE(commands->IsChromeToolbarButtonVisible(CEF_CTBT_DOWNLOAD));
}

}  // namespace
}  // namespace client
