// Test hooks of the window framework (cef_views_testing.h).

#include <gtk/gtk.h>

#include <memory>
#include <utility>

#include "include/base/thread_checks.h"
#include "include/views/cef_views_testing.h"
#include "src/views/view_core.h"
#include "src/views/window_drag_controller.h"

namespace {

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
  }
};
struct CairoDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// The input window of a no-window widget (a button's event window), else
// the widget's own window.
GdkWindow* InputWindowOf(GtkWidget* widget) {
  GdkWindow* parent = gtk_widget_get_window(widget);
  if (!parent)
    return nullptr;
  g_autoptr(GList) children = gdk_window_get_children(parent);
  for (GList* it = children; it; it = it->next) {
    gpointer owner = nullptr;
    gdk_window_get_user_data(GDK_WINDOW(it->data), &owner);
    if (owner == widget && gdk_window_is_visible(GDK_WINDOW(it->data)))
      return GDK_WINDOW(it->data);
  }
  return gtk_widget_get_has_window(widget) ? parent : nullptr;
}

void SendButton(GdkWindow* window, GdkEventType type, int x, int y) {
  GdkEvent* event = gdk_event_new(type);
  event->button.window = GDK_WINDOW(g_object_ref(window));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = x;
  event->button.y = y;
  event->button.button = GDK_BUTTON_PRIMARY;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  gdk_event_set_device(event, gdk_seat_get_pointer(seat));
  gint origin_x = 0;
  gint origin_y = 0;
  gdk_window_get_origin(window, &origin_x, &origin_y);
  event->button.x_root = origin_x + x;
  event->button.y_root = origin_y + y;
  gtk_main_do_event(event);
  // Frees the event together with its window reference.
  gdk_event_free(event);
}

void SendCrossing(GdkWindow* window, GdkEventType type) {
  GdkEvent* event = gdk_event_new(type);
  event->crossing.window = GDK_WINDOW(g_object_ref(window));
  event->crossing.send_event = TRUE;
  event->crossing.time = GDK_CURRENT_TIME;
  event->crossing.mode = GDK_CROSSING_NORMAL;
  event->crossing.detail = GDK_NOTIFY_ANCESTOR;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  gdk_event_set_device(event, gdk_seat_get_pointer(seat));
  gtk_main_do_event(event);
  gdk_event_free(event);
}

GtkWidget* WidgetOf(CefRefPtr<CefView> view) {
  platform::views::ViewCore* core = platform::views::ViewCore::Of(view.get());
  return core && core->valid() ? core->widget() : nullptr;
}

}  // namespace

bool CefClickButtonForTesting(CefRefPtr<CefButton> button) {
  REQUIRE_UI_THREAD();
  GtkWidget* widget = WidgetOf(button.get());
  if (!widget || !gtk_widget_get_mapped(widget))
    return false;
  // A button that takes no input may have no input window: the press then
  // lands where the window system would put it, on the window below.
  GdkWindow* input = InputWindowOf(widget);
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  int x = allocation.width / 2;
  int y = allocation.height / 2;
  if (!input) {
    input = gtk_widget_get_window(widget);
    x += allocation.x;
    y += allocation.y;
  }
  SendCrossing(input, GDK_ENTER_NOTIFY);
  SendButton(input, GDK_BUTTON_PRESS, x, y);
  SendButton(input, GDK_BUTTON_RELEASE, x, y);
  SendCrossing(input, GDK_LEAVE_NOTIFY);
  return true;
}

bool CefSendWindowMouseDownForTesting(CefRefPtr<CefWindow> window,
                                      int x,
                                      int y) {
  REQUIRE_UI_THREAD();
  GtkWidget* widget = WidgetOf(window.get());
  GdkWindow* native = widget ? gtk_widget_get_window(widget) : nullptr;
  if (!native || !gtk_widget_get_mapped(widget))
    return false;
  SendButton(native, GDK_BUTTON_PRESS, x, y);
  SendButton(native, GDK_BUTTON_RELEASE, x, y);
  return true;
}

void CefObserveWindowDragsForTesting(
    std::function<void(const CefWindowDragForTesting&)> observer) {
  REQUIRE_UI_THREAD();
  if (!observer) {
    platform::views::WindowDragController::SetObserverForTesting(nullptr);
    return;
  }
  platform::views::WindowDragController::SetObserverForTesting(
      [observer = std::move(observer)](GtkWindow* window,
                                       std::optional<GdkWindowEdge> edge) {
        CefWindowDragForTesting drag;
        drag.window = window;
        drag.move = !edge.has_value();
        drag.edge = edge ? static_cast<int>(*edge) : -1;
        observer(drag);
      });
}

bool CefIsWindowResizableForTesting(CefRefPtr<CefWindow> window) {
  REQUIRE_UI_THREAD();
  GtkWidget* widget = WidgetOf(window.get());
  return widget && gtk_window_get_resizable(GTK_WINDOW(widget));
}

bool CefIsWindowFullscreenInWindowSystemForTesting(
    CefRefPtr<CefWindow> window) {
  REQUIRE_UI_THREAD();
  GtkWidget* widget = WidgetOf(window.get());
  GdkWindow* native = widget ? gtk_widget_get_window(widget) : nullptr;
  return native &&
         (gdk_window_get_state(native) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

bool CefGetWindowPixelForTesting(CefRefPtr<CefWindow> window,
                                 int x,
                                 int y,
                                 cef_color_t* color) {
  REQUIRE_UI_THREAD();
  GtkWidget* widget = WidgetOf(window.get());
  if (!widget || !gtk_widget_get_mapped(widget))
    return false;
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  if (x < 0 || y < 0 || x >= width || y >= height)
    return false;
  std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  {
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    gtk_widget_draw(widget, cr.get());
  }
  cairo_surface_flush(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // ARGB32 is one native-endian 32-bit word per pixel (premultiplied; the
  // window is opaque).
  *color = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  return true;
}
