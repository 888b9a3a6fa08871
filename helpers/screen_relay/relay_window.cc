/*
 * Builds an undecorated GTK window cut down to a green frame and reports the rectangle inside that
 * frame. The constructor sizes, shapes and shows the window; from then on GTK's signals drive it.
 * OnSizeAllocate cuts the frame anew and OnConfigure catches moves, and both end in Report, which
 * passes an area on only when it differs from the last one. Button presses and pointer motion both
 * ask EdgeAt, so the cursor matches what a drag will do.
 */
#include "helpers/screen_relay/relay_window.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace screen_relay {
namespace {

constexpr char kTitle[] = "共享区域";
constexpr char kBarText[] = "共享区域 · 拖动此处移动";
// Corners and edges this close to the outside resize the window.
constexpr int kGrip = 8;
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 600;
constexpr int kMinimumSize = 120;

// A display may have no primary monitor; its first one is taken then. The result is still null
// when there is no monitor at all.
GdkMonitor* PrimaryMonitor(GdkDisplay* display) {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

// A monitor that is not in the list gives 0, the same as the first one.
unsigned MonitorIndex(GdkDisplay* display, GdkMonitor* monitor) {
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    if (gdk_display_get_monitor(display, i) == monitor)
      return static_cast<unsigned>(i);
  }
  return 0;
}

const char* CursorName(GdkWindowEdge edge) {
  switch (edge) {
    case GDK_WINDOW_EDGE_NORTH_WEST:
      return "nw-resize";
    case GDK_WINDOW_EDGE_NORTH:
      return "n-resize";
    case GDK_WINDOW_EDGE_NORTH_EAST:
      return "ne-resize";
    case GDK_WINDOW_EDGE_WEST:
      return "w-resize";
    case GDK_WINDOW_EDGE_EAST:
      return "e-resize";
    case GDK_WINDOW_EDGE_SOUTH_WEST:
      return "sw-resize";
    case GDK_WINDOW_EDGE_SOUTH:
      return "s-resize";
    case GDK_WINDOW_EDGE_SOUTH_EAST:
      return "se-resize";
  }
  return "default";
}

}  // namespace

RelayWindow::RelayWindow(AreaChanged area_changed)
    : area_changed_(std::move(area_changed)) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, kTitle);
  gtk_window_set_role(window, kRole);
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_keep_above(window, TRUE);
  gtk_window_set_skip_taskbar_hint(window, TRUE);
  gtk_window_set_skip_pager_hint(window, TRUE);
  // The user keeps typing into the classroom while sharing.
  gtk_window_set_accept_focus(window, FALSE);
  gtk_window_set_focus_on_map(window, FALSE);
  gtk_widget_set_app_paintable(window_, TRUE);
  gtk_widget_set_size_request(window_, kMinimumSize, kMinimumSize);
  gtk_widget_add_events(window_, GDK_BUTTON_PRESS_MASK |
                                     GDK_POINTER_MOTION_MASK |
                                     GDK_STRUCTURE_MASK);

  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkMonitor* monitor = PrimaryMonitor(display);
  GdkRectangle work = {0, 0, kDefaultWidth, kDefaultHeight};
  if (monitor)
    gdk_monitor_get_workarea(monitor, &work);
  // Four fifths of the work area, but no less than kMinimumSize and no more than the default. A
  // work area of 1920 by 1040 gives 1536 by 832, cut to 960 by 600; one 1000 pixels wide gives a
  // width of 800. Without a monitor, the initial value of the work rectangle leads to 768 by 480.
  const int width =
      std::min(kDefaultWidth, std::max(kMinimumSize, work.width * 4 / 5));
  const int height =
      std::min(kDefaultHeight, std::max(kMinimumSize, work.height * 4 / 5));
  gtk_window_set_default_size(window, width, height);
  // The work area's origin counts too: panels or a monitor further left can move it away from 0.
  gtk_window_move(window, work.x + (work.width - width) / 2,
                  work.y + (work.height - height) / 2);
  // Shaped before it is shown, so that the window does not first cover the desktop as a full
  // rectangle.
  Reshape(width, height);

  g_signal_connect(window_, "draw", G_CALLBACK(&RelayWindow::OnDraw), this);
  g_signal_connect(window_, "configure-event",
                   G_CALLBACK(&RelayWindow::OnConfigure), this);
  g_signal_connect(window_, "size-allocate",
                   G_CALLBACK(&RelayWindow::OnSizeAllocate), this);
  g_signal_connect(window_, "button-press-event",
                   G_CALLBACK(&RelayWindow::OnButtonPress), this);
  g_signal_connect(window_, "motion-notify-event",
                   G_CALLBACK(&RelayWindow::OnMotion), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&RelayWindow::OnDelete),
                   this);
  gtk_widget_show(window_);
}

RelayWindow::~RelayWindow() {
  // The handlers go first, so that no signal sent while the widget is destroyed reaches an object
  // that is itself going away.
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_widget_destroy(window_);
}

std::optional<SharedArea> RelayWindow::area() const {
  GdkWindow* native = gtk_widget_get_window(window_);
  if (!native || !gtk_widget_get_mapped(window_))
    return std::nullopt;
  int x = 0;
  int y = 0;
  gdk_window_get_origin(native, &x, &y);
  const int width = gdk_window_get_width(native);
  const int height = gdk_window_get_height(native);
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, native);
  SharedArea area;
  // A 960 by 600 window at (480, 220) gives the area (484, 244), 952 by 572: the border is taken
  // off left, right and bottom, the bar off the top. A window smaller than its frame gives 0, not
  // a negative size.
  area.x = x + kBorder;
  area.y = y + kBarHeight;
  area.width = std::max(0, width - 2 * kBorder);
  area.height = std::max(0, height - kBarHeight - kBorder);
  area.screen = monitor ? MonitorIndex(display, monitor) : 0;
  return area;
}

void RelayWindow::Reshape(int width, int height) {
  // The frame depends on the size alone, so an allocation that repeats the last size needs no new
  // regions.
  if (width == shaped_width_ && height == shaped_height_)
    return;
  shaped_width_ = width;
  shaped_height_ = height;
  // The frame alone: the desktop shows through the inside, and clicks
  // there reach what is below.
  const cairo_rectangle_int_t outside = {0, 0, width, height};
  const cairo_rectangle_int_t inside = {
      kBorder, kBarHeight, std::max(0, width - 2 * kBorder),
      std::max(0, height - kBarHeight - kBorder)};
  std::unique_ptr<cairo_region_t, decltype(&cairo_region_destroy)> frame(
      cairo_region_create_rectangle(&outside), &cairo_region_destroy);
  cairo_region_subtract_rectangle(frame.get(), &inside);
  // The first shape cuts what is visible, the second what takes the pointer. Both must use the
  // same region, or clicks would land on an invisible part or miss the frame.
  gtk_widget_shape_combine_region(window_, frame.get());
  gtk_widget_input_shape_combine_region(window_, frame.get());
}

void RelayWindow::Draw(cairo_t* cr) const {
  // The shape leaves only the frame to paint.
  cairo_set_source_rgb(cr, 0.10, 0.68, 0.35);
  cairo_paint(cr);
  g_autoptr(PangoLayout) layout =
      gtk_widget_create_pango_layout(window_, kBarText);
  int text_width = 0;
  int text_height = 0;
  pango_layout_get_pixel_size(layout, &text_width, &text_height);
  const int width = gtk_widget_get_allocated_width(window_);
  cairo_set_source_rgb(cr, 1, 1, 1);
  // Centred in the bar, but a text wider than the window starts at the border: with a width of 120
  // and a text of 200, the middle would be -40, so 4 is used.
  cairo_move_to(cr, std::max(kBorder, (width - text_width) / 2),
                std::max(0, (kBarHeight - text_height) / 2));
  pango_cairo_show_layout(cr, layout);
}

// In a 960 by 600 window, (955, 2) is the north-east corner and (955, 30) the east edge, while
// (955, 10) lies in the bar and gives nothing, so a drag there moves the window.
std::optional<GdkWindowEdge> RelayWindow::EdgeAt(double x, double y) const {
  const int width = gtk_widget_get_allocated_width(window_);
  const int height = gtk_widget_get_allocated_height(window_);
  const bool west = x < kGrip;
  const bool east = x >= width - kGrip;
  const bool north = y < kBorder;
  const bool south = y >= height - kGrip;
  // Corners are tested before plain edges; in the other order a corner would resize one side only.
  if (north && west)
    return GDK_WINDOW_EDGE_NORTH_WEST;
  if (north && east)
    return GDK_WINDOW_EDGE_NORTH_EAST;
  if (south && west)
    return GDK_WINDOW_EDGE_SOUTH_WEST;
  if (south && east)
    return GDK_WINDOW_EDGE_SOUTH_EAST;
  if (north)
    return GDK_WINDOW_EDGE_NORTH;
  if (south)
    return GDK_WINDOW_EDGE_SOUTH;
  if (y >= kBarHeight && west)
    return GDK_WINDOW_EDGE_WEST;
  if (y >= kBarHeight && east)
    return GDK_WINDOW_EDGE_EAST;
  return std::nullopt;
}

void RelayWindow::Report() {
  std::optional<SharedArea> now = area();
  // One change can bring both a configure event and an allocation; the second finds the same area
  // and stays quiet. Before the window is mapped there is no area to report.
  if (!now || now == reported_)
    return;
  reported_ = now;
  area_changed_(*now);
}

// static
gboolean RelayWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  static_cast<RelayWindow*>(self)->Draw(cr);
  // TRUE ends the handling here, so that GTK's default drawing does not follow.
  return TRUE;
}

// static
gboolean RelayWindow::OnConfigure(GtkWidget*,
                                  GdkEventConfigure*,
                                  gpointer self) {
  static_cast<RelayWindow*>(self)->Report();
  // FALSE lets GTK go on with its own handling of the event, which it needs for the window's size.
  return FALSE;
}

// static
void RelayWindow::OnSizeAllocate(GtkWidget*,
                                 GdkRectangle* allocation,
                                 gpointer self) {
  auto* relay = static_cast<RelayWindow*>(self);
  relay->Reshape(allocation->width, allocation->height);
  relay->Report();
}

// static
gboolean RelayWindow::OnButtonPress(GtkWidget* widget,
                                    GdkEventButton* event,
                                    gpointer self) {
  // A double click also sends an event of its own type; only the plain press of the primary button
  // starts a drag.
  if (event->button != GDK_BUTTON_PRIMARY || event->type != GDK_BUTTON_PRESS)
    return FALSE;
  auto* relay = static_cast<RelayWindow*>(self);
  GtkWindow* window = GTK_WINDOW(widget);
  const int root_x = static_cast<int>(event->x_root);
  const int root_y = static_cast<int>(event->y_root);
  if (std::optional<GdkWindowEdge> edge = relay->EdgeAt(event->x, event->y)) {
    // The edge is tried before the bar because the top few pixels belong to both. The drag's
    // effect comes back through OnConfigure and OnSizeAllocate.
    gtk_window_begin_resize_drag(window, *edge, event->button, root_x, root_y,
                                 event->time);
  } else if (event->y < kBarHeight) {
    gtk_window_begin_move_drag(window, event->button, root_x, root_y,
                               event->time);
  }
  return TRUE;
}

// static
gboolean RelayWindow::OnMotion(GtkWidget* widget,
                               GdkEventMotion* event,
                               gpointer self) {
  auto* relay = static_cast<RelayWindow*>(self);
  std::optional<GdkWindowEdge> edge = relay->EdgeAt(event->x, event->y);
  const char* name =
      edge ? CursorName(*edge) : (event->y < kBarHeight ? "move" : "default");
  // The window takes its own reference to the cursor, so this one can be released on return. A
  // theme without the name gives null, which sets the parent window's cursor.
  g_autoptr(GdkCursor) cursor =
      gdk_cursor_new_from_name(gtk_widget_get_display(widget), name);
  gdk_window_set_cursor(gtk_widget_get_window(widget), cursor);
  return FALSE;
}

// static
gboolean RelayWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer) {
  // Only the page ends the sharing, and with it the window.
  return TRUE;
}

}  // namespace screen_relay
