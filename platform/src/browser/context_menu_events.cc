/*
 * Passes the engine's context menu through the client and back. ContextMenu copies the engine's
 * items into a model, lets the handler change it, then empties the menu and fills it again from
 * the model. Items without an engine action become GSimpleActions whose activation leads through
 * OnActivate to Command, which asks the handler first. The handler, frame, parameters and actions
 * of the latest menu live in shown_, which must be set before Rebuild and stays after dismissal
 * until the next menu or Disconnect.
 */
#include "src/browser/context_menu_events.h"

#include <string>
#include <utility>

#include "src/glib/g_unique_ptr.h"
#include "include/cef_client.h"
#include "src/browser/browser_impl.h"
#include "src/browser/context_menu_ids.h"
#include "src/browser/context_menu_params_impl.h"
#include "src/scheme/scheme_setup.h"

namespace platform {
namespace {

// ClientItem stores the command id on the action under this key, and OnActivate reads it back.
constexpr char kCommandIdKey[] = "solvenda-command-id";

// The engine's getters may return null, from which a std::string must not be built.
std::string Text(const char* text) {
  return text ? text : "";
}

// Labels and sensitivity of the engine's items live only in their
// GtkAction in this API version.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS
std::string LabelOf(WebKitContextMenuItem* item) {
  GtkAction* action = webkit_context_menu_item_get_action(item);
  return action ? Text(gtk_action_get_label(action)) : std::string();
}

// An item without an action has nothing that could disable it, so it counts as enabled.
bool IsSensitive(WebKitContextMenuItem* item) {
  GtkAction* action = webkit_context_menu_item_get_action(item);
  return !action || gtk_action_get_sensitive(action);
}

void SetSensitive(WebKitContextMenuItem* item, bool sensitive) {
  GtkAction* action = webkit_context_menu_item_get_action(item);
  if (action)
    gtk_action_set_sensitive(action, sensitive);
}

WebKitContextMenuItem* NewSubmenuItem(const std::string& label,
                                      GRefPtr<WebKitContextMenu> submenu) {
  // The item takes over the submenu.
  return webkit_context_menu_item_new_with_submenu(label.c_str(),
                                                   submenu.release());
}
G_GNUC_END_IGNORE_DEPRECATIONS

void AddEngineItems(WebKitContextMenu* menu, MenuModelImpl& model) {
  for (GList* it = webkit_context_menu_get_items(menu); it; it = it->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(it->data);
    if (webkit_context_menu_item_is_separator(item)) {
      model.AddSeparator();
      continue;
    }
    // The id encodes the stock action, so Rebuild can find the action again even after the handler
    // has moved or relabelled the item.
    const int id =
        CommandIdForAction(webkit_context_menu_item_get_stock_action(item));
    const std::string label = LabelOf(item);
    if (WebKitContextMenu* submenu =
            webkit_context_menu_item_get_submenu(item)) {
      // Submenus are copied depth first. The cast relies on AddSubMenu creating its child as a
      // MenuModelImpl.
      CefRefPtr<CefMenuModel> child = model.AddSubMenu(id, label);
      AddEngineItems(submenu, *static_cast<MenuModelImpl*>(child.get()));
      continue;
    }
    model.AddItem(id, label);
    // The item just added is the last one, so with three items its index is 2.
    model.SetEnabledAt(model.GetCount() - 1, IsSensitive(item));
  }
}

ContextMenuPlace PlaceOf(WebKitWebView* view,
                         GdkEvent* event,
                         WebKitHitTestResult* hit,
                         WebKitContextMenu* menu) {
  ContextMenuPlace place;
  double x = 0;
  double y = 0;
  // Without an event, or with one that has no coordinates, the place keeps its default position.
  // Fractions are cut off: 10.7 becomes 10.
  if (event && gdk_event_get_coords(event, &x, &y)) {
    place.x = static_cast<int>(x);
    place.y = static_cast<int>(y);
  }
  place.page_url = ToDisplayUrl(Text(webkit_web_view_get_uri(view)));
  place.frame_url = place.page_url;
  // The flags add up: an image inside a link gives PAGE, LINK and MEDIA together, with both
  // link_url and source_url filled.
  place.type_flags = CM_TYPEFLAG_PAGE;
  if (webkit_hit_test_result_context_is_link(hit)) {
    place.type_flags |= CM_TYPEFLAG_LINK;
    place.link_url =
        ToDisplayUrl(Text(webkit_hit_test_result_get_link_uri(hit)));
    place.link_text = Text(webkit_hit_test_result_get_link_label(hit));
  }
  if (webkit_hit_test_result_context_is_image(hit)) {
    place.type_flags |= CM_TYPEFLAG_MEDIA;
    place.source_url =
        ToDisplayUrl(Text(webkit_hit_test_result_get_image_uri(hit)));
  } else if (webkit_hit_test_result_context_is_media(hit)) {
    place.type_flags |= CM_TYPEFLAG_MEDIA;
    place.source_url =
        ToDisplayUrl(Text(webkit_hit_test_result_get_media_uri(hit)));
  }
  if (webkit_hit_test_result_context_is_selection(hit))
    place.type_flags |= CM_TYPEFLAG_SELECTION;
  if (webkit_hit_test_result_context_is_editable(hit)) {
    place.type_flags |= CM_TYPEFLAG_EDITABLE;
    place.editable = true;
  }
  GVariant* data = webkit_context_menu_get_user_data(menu);
  const char* selection = nullptr;
  // The type is checked first because g_variant_lookup requires a dictionary. The "&s" format
  // borrows the string from the variant, so it is not freed here; a missing key or a value of
  // another type leaves the selection text as it was.
  if (data && g_variant_is_of_type(data, G_VARIANT_TYPE_VARDICT) &&
      g_variant_lookup(data, "selection-text", "&s", &selection)) {
    place.selection_text = selection;
  }
  return place;
}

}  // namespace

ContextMenuEvents::ContextMenuEvents(BrowserImpl* browser) : browser_(browser) {
  connections_.push_back(GSignalConnection::Connect(
      browser_->web_view(), "context-menu",
      G_CALLBACK(&ContextMenuEvents::OnContextMenu), this));
  connections_.push_back(GSignalConnection::Connect(
      browser_->web_view(), "context-menu-dismissed",
      G_CALLBACK(&ContextMenuEvents::OnDismissed), this));
}

ContextMenuEvents::~ContextMenuEvents() = default;

// Dropping shown_ also drops the activation connections, so a menu still open can no longer call
// into this object.
void ContextMenuEvents::Disconnect() {
  connections_.clear();
  shown_.reset();
}

// Returns the signal's answer: true means no menu is shown, false lets the engine show the menu as
// it now stands.
bool ContextMenuEvents::ContextMenu(WebKitContextMenu* menu,
                                    GdkEvent* event,
                                    WebKitHitTestResult* hit) {
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefContextMenuHandler> handler =
      client ? client->GetContextMenuHandler() : nullptr;
  if (!handler)
    return false;
  auto shown = std::make_unique<ShownMenu>();
  shown->handler = handler;
  shown->frame = browser_->GetMainFrame();
  shown->params = new ContextMenuParamsImpl(
      PlaceOf(browser_->web_view(), event, hit, menu));
  CefRefPtr<MenuModelImpl> model = new MenuModelImpl(nullptr, false);
  AddEngineItems(menu, *model);
  handler->OnBeforeContextMenu(browser_, shown->frame, shown->params,
                               model.get());
  // Stored before Rebuild, because ClientItem adds its actions and connections to shown_. This
  // also releases those of the previous menu.
  shown_ = std::move(shown);
  // The handler may have cleared the model or closed the browser; in both cases nothing is left to
  // show.
  if (model->GetCount() == 0 || !browser_->IsValid())
    return true;
  webkit_context_menu_remove_all(menu);
  Rebuild(menu, *model);
  return false;
}

void ContextMenuEvents::Rebuild(WebKitContextMenu* menu, MenuModelImpl& model) {
  for (const MenuModelImpl::Item& entry : model.items()) {
    WebKitContextMenuItem* item = nullptr;
    // The order of the cases matters: separators and submenus are told by type, and only then does
    // the id decide between a stock action and a client command. A submenu entry without a model
    // falls through to the id.
    if (entry.type == MENUITEMTYPE_SEPARATOR) {
      item = webkit_context_menu_item_new_separator();
    } else if (entry.type == MENUITEMTYPE_SUBMENU && entry.submenu) {
      GRefPtr<WebKitContextMenu> submenu =
          GRefPtr<WebKitContextMenu>::Adopt(webkit_context_menu_new());
      Rebuild(submenu.get(), *entry.submenu);
      item = NewSubmenuItem(entry.label, std::move(submenu));
    } else if (std::optional<WebKitContextMenuAction> action =
                   ActionForCommandId(entry.command_id)) {
      item = webkit_context_menu_item_new_from_stock_action_with_label(
          *action, entry.label.c_str());
      SetSensitive(item, entry.enabled);
    } else {
      item = ClientItem(entry);
    }
    // The menu sinks the item's floating reference.
    webkit_context_menu_append(menu, item);
  }
}

WebKitContextMenuItem* ContextMenuEvents::ClientItem(
    const MenuModelImpl::Item& entry) {
  const std::string name =
      "solvenda-command-" + std::to_string(entry.command_id);
  // Only check items get a boolean state, which holds their check mark; other client items are
  // stateless.
  GRefPtr<GSimpleAction> action = GRefPtr<GSimpleAction>::Adopt(
      entry.type == MENUITEMTYPE_CHECK
          ? g_simple_action_new_stateful(name.c_str(), nullptr,
                                         g_variant_new_boolean(entry.checked))
          : g_simple_action_new(name.c_str(), nullptr));
  g_simple_action_set_enabled(action.get(), entry.enabled);
  // The id is packed into the pointer itself, so there is no memory to free with the action.
  g_object_set_data(G_OBJECT(action.get()), kCommandIdKey,
                    GINT_TO_POINTER(entry.command_id));
  shown_->activations.push_back(GSignalConnection::Connect(
      action.get(), "activate", G_CALLBACK(&ContextMenuEvents::OnActivate),
      this));
  WebKitContextMenuItem* item = webkit_context_menu_item_new_from_gaction(
      G_ACTION(action.get()), entry.label.c_str(), nullptr);
  // Moved last, since the connection and the item above still need the action and the move leaves
  // the local pointer empty.
  shown_->actions.push_back(std::move(action));
  return item;
}

// The handler has the first say, and true ends the command. Undo and redo have a fallback here;
// other ids that it leaves unhandled do nothing.
void ContextMenuEvents::Command(int command_id) {
  if (!shown_ || !browser_->IsValid())
    return;
  // Held here: the handler may open the next menu from inside.
  CefRefPtr<CefContextMenuHandler> handler = shown_->handler;
  CefRefPtr<CefFrame> frame = shown_->frame;
  CefRefPtr<CefContextMenuParams> params = shown_->params;
  if (handler->OnContextMenuCommand(browser_, frame, params, command_id,
                                    EVENTFLAG_NONE)) {
    return;
  }
  // Edit commands the engine has no menu action for.
  if (command_id == MENU_ID_UNDO) {
    webkit_web_view_execute_editing_command(browser_->web_view(),
                                            WEBKIT_EDITING_COMMAND_UNDO);
  } else if (command_id == MENU_ID_REDO) {
    webkit_web_view_execute_editing_command(browser_->web_view(),
                                            WEBKIT_EDITING_COMMAND_REDO);
  }
}

// static
gboolean ContextMenuEvents::OnContextMenu(WebKitWebView*,
                                          WebKitContextMenu* menu,
                                          GdkEvent* event,
                                          WebKitHitTestResult* hit,
                                          gpointer self) {
  auto* events = static_cast<ContextMenuEvents*>(self);
  // The handler may close the browser, which owns this object; the reference keeps both alive
  // until the call returns. The other signal handlers hold one for the same reason.
  CefRefPtr<BrowserImpl> keep(events->browser_);
  return events->ContextMenu(menu, event, hit) ? TRUE : FALSE;
}

// static
void ContextMenuEvents::OnDismissed(WebKitWebView*, gpointer self) {
  auto* events = static_cast<ContextMenuEvents*>(self);
  CefRefPtr<BrowserImpl> keep(events->browser_);
  if (!events->shown_)
    return;
  // The menu's commands may still come (GTK closes a menu before it
  // activates the chosen item), so the menu's state stays.
  events->shown_->handler->OnContextMenuDismissed(events->browser_,
                                                  events->shown_->frame);
}

// static
void ContextMenuEvents::OnActivate(GSimpleAction* action,
                                   GVariant*,
                                   gpointer self) {
  auto* events = static_cast<ContextMenuEvents*>(self);
  CefRefPtr<BrowserImpl> keep(events->browser_);
  const int command_id =
      GPOINTER_TO_INT(g_object_get_data(G_OBJECT(action), kCommandIdKey));
  // The state is null for a stateless action. With a handler connected to "activate",
  // GSimpleAction does not toggle a boolean state itself, so a check item is flipped here, before
  // the client hears of the command.
  GUniquePtr<GVariant> state(g_action_get_state(G_ACTION(action)));
  if (state && g_variant_is_of_type(state.get(), G_VARIANT_TYPE_BOOLEAN)) {
    g_simple_action_set_state(
        action, g_variant_new_boolean(!g_variant_get_boolean(state.get())));
  }
  events->Command(command_id);
}

}  // namespace platform
