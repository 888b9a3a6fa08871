// Moving and resizing a window by its content: a press of the primary button
// inside the draggable regions starts a window-manager move, and (when
// enabled, for frameless resizable windows) a press on the edge band starts
// a resize. The press is taken before any child widget sees it, and only
// then; every other press goes on to the content.
//
// Regions apply in order: a draggable one adds its rectangle, a
// non-draggable one cuts it out again.
//
// Threading: UI thread only.
#ifndef PLATFORM_SRC_VIEWS_WINDOW_DRAG_CONTROLLER_H_
#define PLATFORM_SRC_VIEWS_WINDOW_DRAG_CONTROLLER_H_

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <vector>

#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_signal_connection.h"
#include "include/cef_types_geometry.h"

namespace platform::views {

class WindowDragController {
 public:
  // Width of the band along the edges that resizes.
  static constexpr int kEdgeBand = 5;

  // Sees every drag about to start instead of the window manager (tests):
  // |edge| is empty for a move.
  using Observer =
      std::function<void(GtkWindow* window, std::optional<GdkWindowEdge> edge)>;
  static void SetObserverForTesting(Observer observer);

  explicit WindowDragController(GtkWindow* window);
  WindowDragController(const WindowDragController&) = delete;
  WindowDragController& operator=(const WindowDragController&) = delete;
  ~WindowDragController() = default;

  void SetRegions(std::vector<CefDraggableRegion> regions);
  void set_resize_edges(bool enabled) { resize_edges_ = enabled; }

  // What a press at |x|, |y| of the window would start.
  bool IsDraggable(int x, int y) const;
  std::optional<GdkWindowEdge> EdgeAt(int x, int y) const;

 private:
  static void OnPressed(GtkGestureMultiPress* gesture,
                        gint n_press,
                        gdouble x,
                        gdouble y,
                        gpointer self);
  void StartDrag(GtkGesture* gesture,
                 std::optional<GdkWindowEdge> edge,
                 const GdkEvent* event);

  GtkWindow* const window_;
  GRefPtr<GtkGesture> gesture_;
  GSignalConnection pressed_;
  std::vector<CefDraggableRegion> regions_;
  bool resize_edges_ = false;
};

}  // namespace platform::views

#endif  // PLATFORM_SRC_VIEWS_WINDOW_DRAG_CONTROLLER_H_
