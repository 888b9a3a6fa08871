/*
 * Turns presses of the primary button on a GtkWindow into moves and resizes run by the window
 * manager. The gesture's "pressed" signal reaches OnPressed, which asks EdgeAt first and
 * IsDraggable second and hands a hit to StartDrag. The regions and the resize switch are read at
 * each press, so a change to them counts from the next press on.
 */
#include "src/views/window_drag_controller.h"

#include <utility>

namespace platform::views {
namespace {

// Built on first use and shared by every controller in the process. While the function is empty,
// real drags start.
WindowDragController::Observer& DragObserver() {
  static WindowDragController::Observer observer;
  return observer;
}

}  // namespace

// static
void WindowDragController::SetObserverForTesting(Observer observer) {
  DragObserver() = std::move(observer);
}

// |window_| is a plain pointer without a reference. The gesture constructor returns a reference
// that the caller owns, hence Adopt.
WindowDragController::WindowDragController(GtkWindow* window)
    : window_(window),
      gesture_(GRefPtr<GtkGesture>::Adopt(
          gtk_gesture_multi_press_new(GTK_WIDGET(window)))) {
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(gesture_.get()),
                                GDK_BUTTON_PRIMARY);
  // Ahead of the content, so a page under a drag region never sees the
  // press that moves the window.
  gtk_event_controller_set_propagation_phase(
      GTK_EVENT_CONTROLLER(gesture_.get()), GTK_PHASE_CAPTURE);
  pressed_ = GSignalConnection::Connect(
      gesture_.get(), "pressed", G_CALLBACK(&WindowDragController::OnPressed),
      this);
}

void WindowDragController::SetRegions(std::vector<CefDraggableRegion> regions) {
  regions_ = std::move(regions);
}

bool WindowDragController::IsDraggable(int x, int y) const {
  bool draggable = false;
  // The loop runs to the end because the last region containing the point decides. With a
  // draggable (0,0 800x40) followed by a non-draggable (700,0 100x40), the point (750,20) is not
  // draggable while (100,20) is; in the reverse order both would be.
  for (const CefDraggableRegion& region : regions_) {
    if (region.bounds.Contains(x, y))
      draggable = region.draggable;
  }
  return draggable;
}

std::optional<GdkWindowEdge> WindowDragController::EdgeAt(int x, int y) const {
  if (!resize_edges_ || !gtk_window_get_resizable(window_))
    return std::nullopt;
  const int width = gtk_widget_get_allocated_width(GTK_WIDGET(window_));
  const int height = gtk_widget_get_allocated_height(GTK_WIDGET(window_));
  // Corners take twice the band along each side, so they are easy to hit.
  const bool left = x < kEdgeBand;
  // In a window 800 wide, |right| starts at x = 795 and |near_right| at x = 790.
  const bool right = x >= width - kEdgeBand;
  const bool top = y < kEdgeBand;
  const bool bottom = y >= height - kEdgeBand;
  const bool near_left = x < 2 * kEdgeBand;
  const bool near_right = x >= width - 2 * kEdgeBand;
  const bool near_top = y < 2 * kEdgeBand;
  const bool near_bottom = y >= height - 2 * kEdgeBand;
  // Corners come before the plain sides, since a corner point also counts as a side. In an 800x600
  // window (7,2) is north-west, (12,2) is north, and (7,7) is no edge because it lies in neither
  // band.
  if ((top && near_left) || (left && near_top))
    return GDK_WINDOW_EDGE_NORTH_WEST;
  if ((top && near_right) || (right && near_top))
    return GDK_WINDOW_EDGE_NORTH_EAST;
  if ((bottom && near_left) || (left && near_bottom))
    return GDK_WINDOW_EDGE_SOUTH_WEST;
  if ((bottom && near_right) || (right && near_bottom))
    return GDK_WINDOW_EDGE_SOUTH_EAST;
  if (top)
    return GDK_WINDOW_EDGE_NORTH;
  if (bottom)
    return GDK_WINDOW_EDGE_SOUTH;
  if (left)
    return GDK_WINDOW_EDGE_WEST;
  if (right)
    return GDK_WINDOW_EDGE_EAST;
  return std::nullopt;
}

// static
void WindowDragController::OnPressed(GtkGestureMultiPress* gesture,
                                     gint n_press,
                                     gdouble x,
                                     gdouble y,
                                     gpointer self) {
  auto* controller = static_cast<WindowDragController*>(self);
  GtkGesture* as_gesture = GTK_GESTURE(gesture);
  // May be null; StartDrag copes with that.
  const GdkEvent* event = gtk_gesture_get_last_event(
      as_gesture,
      gtk_gesture_single_get_current_sequence(GTK_GESTURE_SINGLE(gesture)));
  const int px = static_cast<int>(x);
  const int py = static_cast<int>(y);
  // Edges win over regions, so a draggable strip that reaches the border still resizes there.
  if (std::optional<GdkWindowEdge> edge = controller->EdgeAt(px, py)) {
    controller->StartDrag(as_gesture, edge, event);
    return;
  }
  // Only the first press of a series moves the window; the second press of a double click goes on
  // to the content.
  if (n_press == 1 && controller->IsDraggable(px, py)) {
    controller->StartDrag(as_gesture, std::nullopt, event);
    return;
  }
  gtk_gesture_set_state(as_gesture, GTK_EVENT_SEQUENCE_DENIED);
}

void WindowDragController::StartDrag(GtkGesture* gesture,
                                     std::optional<GdkWindowEdge> edge,
                                     const GdkEvent* event) {
  // Claiming the sequence keeps the press from the child widgets.
  gtk_gesture_set_state(gesture, GTK_EVENT_SEQUENCE_CLAIMED);
  if (DragObserver()) {
    DragObserver()(window_, edge);
    return;
  }
  // The window manager wants root coordinates, not the window-relative ones OnPressed tests.
  gdouble root_x = 0;
  gdouble root_y = 0;
  guint32 time = GDK_CURRENT_TIME;
  if (event) {
    gdk_event_get_root_coords(event, &root_x, &root_y);
    time = gdk_event_get_time(event);
  }
  if (edge) {
    gtk_window_begin_resize_drag(window_, *edge, GDK_BUTTON_PRIMARY,
                                 static_cast<gint>(root_x),
                                 static_cast<gint>(root_y), time);
    return;
  }
  gtk_window_begin_move_drag(window_, GDK_BUTTON_PRIMARY,
                             static_cast<gint>(root_x),
                             static_cast<gint>(root_y), time);
}

}  // namespace platform::views
