// Test hooks of link clicks, media capture and focus (cef_testing.h).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "include/base/thread_checks.h"
#include "include/cef_testing.h"
#include "src/browser/browser_impl.h"
#include "src/browser/browser_registry.h"

namespace {

// Looks the browser up again by its identifier, so one that has left the registry gives null
// instead of a view that is gone.
WebKitWebView* ViewOf(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<CefBrowser> live =
      browser ? platform::BrowserForIdentifier(browser->GetIdentifier())
              : nullptr;
  return live ? static_cast<platform::BrowserImpl*>(live.get())->web_view()
              : nullptr;
}

// Builds a button event by hand and gives it straight to the widget. The view must be realized,
// since its GdkWindow goes into the event and supplies the screen position.
void SendButton(GtkWidget* view,
                GdkEventType type,
                int x,
                int y,
                int button,
                guint state) {
  GdkEvent* event = gdk_event_new(type);
  // Freeing the event drops a reference on its window, so the event needs one of its own.
  event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = x;
  event->button.y = y;
  event->button.button = static_cast<guint>(button);
  event->button.state = state;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(view));
  gdk_event_set_device(event, gdk_seat_get_pointer(seat));
  gint origin_x = 0;
  gint origin_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(view), &origin_x, &origin_y);
  // Root coordinates count from the screen's corner: a window origin of 100 and an x of 20 give
  // 120.
  event->button.x_root = origin_x + x;
  event->button.y_root = origin_y + y;
  gtk_widget_event(view, event);
  // Frees the event together with its window reference.
  gdk_event_free(event);
}

}  // namespace

bool CefSendModifiedMouseClickForTesting(CefRefPtr<CefBrowser> browser,
                                         int x,
                                         int y,
                                         int button,
                                         bool control,
                                         bool shift) {
  REQUIRE_UI_THREAD();
  WebKitWebView* web_view = ViewOf(browser);
  GtkWidget* view = web_view ? GTK_WIDGET(web_view) : nullptr;
  if (!view || !gtk_widget_get_realized(view) || !gtk_widget_get_window(view))
    return false;
  const guint modifiers =
      (control ? GDK_CONTROL_MASK : 0) | (shift ? GDK_SHIFT_MASK : 0);
  // GDK's state describes the buttons just before the event. The press therefore carries the
  // modifiers alone, and the release also the button that is still down.
  const guint held = button == 2 ? GDK_BUTTON2_MASK : GDK_BUTTON1_MASK;
  SendButton(view, GDK_BUTTON_PRESS, x, y, button, modifiers);
  SendButton(view, GDK_BUTTON_RELEASE, x, y, button, modifiers | held);
  // Says only that both events were sent, not that the page acted on them.
  return true;
}

void CefEnableMockCaptureDevicesForTesting(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  WebKitWebView* view = ViewOf(browser);
  if (!view)
    return;
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  // Capture in a page needs media streams switched on as well, so both settings are set together.
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
}

bool CefIsBrowserViewFocusedForTesting(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  WebKitWebView* view = ViewOf(browser);
  // Asks whether the view is the focus widget inside its own toplevel; this can hold while another
  // window has the keyboard.
  return view && gtk_widget_is_focus(GTK_WIDGET(view));
}
