// Test hooks of the context menu and of pointer input (cef_testing.h).

#include <gtk/gtk.h>

#include <string>

#include "include/base/thread_checks.h"
#include "include/cef_testing.h"
#include "src/browser/browser_impl.h"
#include "src/browser/browser_registry.h"

namespace {

// Looks the browser up again by its identifier instead of using the given pointer, so a null
// browser or one the registry no longer knows gives null. Callers must check for that.
GtkWidget* ViewOf(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<CefBrowser> live =
      browser ? platform::BrowserForIdentifier(browser->GetIdentifier())
              : nullptr;
  if (!live)
    return nullptr;
  // The cast relies on the registry's browsers being BrowserImpl objects.
  return GTK_WIDGET(
      static_cast<platform::BrowserImpl*>(live.get())->web_view());
}

// The engine's menu is a GtkMenu attached to the view.
GtkWidget* ShownMenu(GtkWidget* view) {
  // GTK keeps this list for the view, so it must not be freed here, unlike the list of children in
  // CefActivateContextMenuItemForTesting.
  GList* menus = gtk_menu_get_for_attach_widget(view);
  for (GList* it = menus; it; it = it->next) {
    // A menu can stay attached after it closed; being mapped is what tells the shown one apart.
    if (gtk_widget_get_mapped(GTK_WIDGET(it->data)))
      return GTK_WIDGET(it->data);
  }
  return nullptr;
}

// Needs a view that has a GdkWindow; the caller checks this. The coordinates are relative to that
// window.
void SendButton(GtkWidget* view, GdkEventType type, int x, int y, int button) {
  GdkEvent* event = gdk_event_new(type);
  // Freeing the event drops a reference on its window, so the event needs one of its own.
  event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = x;
  event->button.y = y;
  event->button.button = static_cast<guint>(button);
  // An event made by hand carries no device, and GTK expects pointer events to name one.
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(view));
  gdk_event_set_device(event, gdk_seat_get_pointer(seat));
  gint origin_x = 0;
  gint origin_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(view), &origin_x, &origin_y);
  // Root coordinates are the window's origin plus the point: an origin of (100, 50) and a click at
  // (10, 20) give (110, 70).
  event->button.x_root = origin_x + x;
  event->button.y_root = origin_y + y;
  // Goes straight to the widget, not through the display's event queue, so the handlers have run
  // when this returns.
  gtk_widget_event(view, event);
  // Frees the event together with its window reference.
  gdk_event_free(event);
}

}  // namespace

void* CefGetTopLevelWindowForTesting(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  GtkWidget* view = ViewOf(browser);
  // For a view that sits in no window this is its topmost ancestor, or the view itself.
  return view ? gtk_widget_get_toplevel(view) : nullptr;
}

bool CefSendMouseClickForTesting(CefRefPtr<CefBrowser> browser,
                                 int x,
                                 int y,
                                 int button) {
  REQUIRE_UI_THREAD();
  GtkWidget* view = ViewOf(browser);
  if (!view || !gtk_widget_get_realized(view) || !gtk_widget_get_window(view))
    return false;
  SendButton(view, GDK_BUTTON_PRESS, x, y, button);
  SendButton(view, GDK_BUTTON_RELEASE, x, y, button);
  // True means that both events were delivered, not that the page acted on them.
  return true;
}

bool CefIsContextMenuShownForTesting(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  GtkWidget* view = ViewOf(browser);
  return view && ShownMenu(view);
}

// Picks the first item whose label equals the wanted text exactly, case included; false when no
// menu is shown or no item matches.
bool CefActivateContextMenuItemForTesting(CefRefPtr<CefBrowser> browser,
                                          const CefString& label) {
  REQUIRE_UI_THREAD();
  GtkWidget* view = ViewOf(browser);
  GtkWidget* menu = view ? ShownMenu(view) : nullptr;
  if (!menu)
    return false;
  const std::string wanted = label.ToString();
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  GtkWidget* found = nullptr;
  for (GList* it = children; it && !found; it = it->next) {
    if (!GTK_IS_MENU_ITEM(it->data))
      continue;
    const char* text = gtk_menu_item_get_label(GTK_MENU_ITEM(it->data));
    if (text && wanted == text)
      found = GTK_WIDGET(it->data);
  }
  // Frees the list cells only: the items belong to the menu, so the found one stays usable.
  g_list_free(children);
  if (!found)
    return false;
  // As a click does: the menu closes, then the item activates.
  gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), found, TRUE);
  return true;
}
