/*
 * Edits the engine's context menu in place. KeepCopyAndPaste rebuilds it from two saved labels,
 * while Filter prunes it recursively and AddDiagnosticItems appends the client's commands. The
 * appended items depend on the State copied at construction, so a builder shows the settings as
 * they were then. The other methods are static and work from the model, the browser or the command
 * line alone.
 */
#include "handler/context_menu_builder.h"

#include "handler/chrome_command_filter.h"
#include "include/base/thread_checks.h"
#include "include/cef_command_line.h"
#include "include/cef_context_menu_handler.h"
#include "include/cef_navigation_entry.h"
#include "include/cef_ssl_status.h"

namespace client {
namespace {

// Only the presence of either switch counts; a value given with it is ignored.
constexpr char kIsAdminSwitch[] = "IsAdmin";
constexpr char kIsTestSwitch[] = "IsTest";

void AddIfLabelled(CefRefPtr<CefMenuModel> model,
                   int command_id,
                   const CefString& label) {
  // GetLabel gives an empty label for a command the menu lacks, so such an item is not added.
  if (!label.empty())
    model->AddItem(command_id, label);
}

bool IsRedundantSeparator(CefRefPtr<CefMenuModel> model, size_t index) {
  const size_t count = model->GetCount();
  // The test for the last item comes before the look at index + 1, which would otherwise reach
  // past the end.
  return index == 0 || index + 1 == count ||
         model->GetTypeAt(index + 1) == MENUITEMTYPE_SEPARATOR;
}

}  // namespace

// static
bool ContextMenuBuilder::IsDiagnosticMenuEnabled() {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefCommandLine> command_line =
      CefCommandLine::GetGlobalCommandLine();
  return command_line && (command_line->HasSwitch(kIsAdminSwitch) ||
                          command_line->HasSwitch(kIsTestSwitch));
}

// static
bool ContextMenuBuilder::HasSecureConnection(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefNavigationEntry> entry =
      browser->GetHost()->GetVisibleNavigationEntry();
  // A page without an entry or SSL status counts as not secure.
  CefRefPtr<CefSSLStatus> status = entry ? entry->GetSSLStatus() : nullptr;
  return status && status->IsSecureConnection();
}

// static
void ContextMenuBuilder::KeepCopyAndPaste(CefRefPtr<CefMenuModel> model) {
  REQUIRE_UI_THREAD();
  // Both labels must be read before Clear, which removes the items that carry them.
  const CefString copy_label = model->GetLabel(MENU_ID_COPY);
  const CefString paste_label = model->GetLabel(MENU_ID_PASTE);
  model->Clear();
  AddIfLabelled(model, MENU_ID_COPY, copy_label);
  AddIfLabelled(model, MENU_ID_PASTE, paste_label);
}

// static
void ContextMenuBuilder::Filter(CefRefPtr<CefMenuModel> model) {
  REQUIRE_UI_THREAD();
  // Going backwards, a removal shifts only items already visited. With 3 items the indexes are 2,
  // 1, 0; an empty menu skips the loop.
  for (size_t index = model->GetCount(); index-- > 0;) {
    const cef_menu_item_type_t type = model->GetTypeAt(index);
    if (type == MENUITEMTYPE_SEPARATOR) {
      // Everything behind this index is already filtered. In Copy, separator, disallowed item, the
      // last goes first, so the separator is then trailing and goes too.
      if (IsRedundantSeparator(model, index))
        model->RemoveAt(index);
      continue;
    }
    if (type == MENUITEMTYPE_SUBMENU) {
      CefRefPtr<CefMenuModel> submenu = model->GetSubMenuAt(index);
      // The submenu is filtered before its count is read, so one left without items is removed
      // with its entry.
      if (submenu)
        Filter(submenu);
      if (!submenu || submenu->GetCount() == 0)
        model->RemoveAt(index);
      continue;
    }
    if (!ChromeCommandFilter::IsAllowedContextMenuCommandId(
            model->GetCommandIdAt(index))) {
      model->RemoveAt(index);
    }
  }
  // A separator met before the items ahead of it were removed may now lead.
  while (model->GetCount() > 0 && model->GetTypeAt(0) == MENUITEMTYPE_SEPARATOR)
    model->RemoveAt(0);
}

void ContextMenuBuilder::AddDiagnosticItems(CefRefPtr<CefMenuModel> model,
                                            int type_flags) const {
  REQUIRE_UI_THREAD();
  if ((type_flags & (CM_TYPEFLAG_PAGE | CM_TYPEFLAG_FRAME)) == 0)
    return;
  AddSeparatorUnlessEmpty(model);
  model->AddItem(kCommandShowDevTools, "&Show DevTools");
  model->AddItem(kCommandCloseDevTools, "Close DevTools");
  // Each optional group brings its own leading separator, so a skipped group leaves no double one.
  // With neither Alloy style nor a secure connection, one separator stands between the DevTools
  // items and Offline mode.
  if (state_.alloy_style) {
    model->AddSeparator();
    model->AddItem(kCommandInspectElement, "Inspect Element");
  }
  if (state_.secure_connection) {
    model->AddSeparator();
    model->AddItem(kCommandShowSslInfo, "Show SSL information");
  }
  if (state_.alloy_style) {
    model->AddSeparator();
    AddCheckItem(model, kCommandCursorChangeDisabled, "Cursor change disabled",
                 state_.mouse_cursor_change_disabled);
    model->AddSeparator();
    AddCheckItem(model, kCommandMediaHandlingDisabled,
                 "Media handling disabled", state_.media_handling_disabled);
  }
  model->AddSeparator();
  AddCheckItem(model, kCommandOfflineMode, "Offline mode", state_.offline);
}

// static
void ContextMenuBuilder::AddSeparatorUnlessEmpty(
    CefRefPtr<CefMenuModel> model) {
  REQUIRE_UI_THREAD();
  if (model->GetCount() > 0)
    model->AddSeparator();
}

// static
void ContextMenuBuilder::AddCheckItem(CefRefPtr<CefMenuModel> model,
                                      int command_id,
                                      const char* label,
                                      bool checked) {
  REQUIRE_UI_THREAD();
  // The item has to exist before SetChecked can find it by its command id.
  model->AddCheckItem(command_id, label);
  model->SetChecked(command_id, checked);
}

}  // namespace client
