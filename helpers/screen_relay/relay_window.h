// The frame window of the shared area: undecorated, above other windows,
// out of the task bar, never taking the focus, and shaped to its frame so
// that the inside shows the desktop and passes clicks through. Its top bar
// moves it, its edges and corners resize it, and the window manager may
// move it too; after each change it tells its owner the area inside the
// frame.
//
// Threading: GTK's main thread only.
#ifndef HELPERS_SCREEN_RELAY_RELAY_WINDOW_H_
#define HELPERS_SCREEN_RELAY_RELAY_WINDOW_H_

#include <gtk/gtk.h>

#include <functional>
#include <optional>

namespace screen_relay {

struct SharedArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  unsigned screen = 0;

  bool operator==(const SharedArea&) const = default;
};

class RelayWindow {
 public:
  // The role the window's X11 property names, for the window manager and
  // for tools that look for it.
  static constexpr char kRole[] = "solvenda-screen-relay";
  static constexpr int kBorder = 4;
  static constexpr int kBarHeight = 24;

  using AreaChanged = std::function<void(const SharedArea&)>;

  // Shows the window centred on the primary monitor.
  explicit RelayWindow(AreaChanged area_changed);
  RelayWindow(const RelayWindow&) = delete;
  RelayWindow& operator=(const RelayWindow&) = delete;
  ~RelayWindow();

  // The area now; nothing before the window is on screen.
  std::optional<SharedArea> area() const;

 private:
  void Reshape(int width, int height);
  void Draw(cairo_t* cr) const;
  // Which edge a point of the window is on, for resizing; nothing inside
  // the top bar (it moves the window).
  std::optional<GdkWindowEdge> EdgeAt(double x, double y) const;
  void Report();

  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static gboolean OnConfigure(GtkWidget* widget,
                              GdkEventConfigure* event,
                              gpointer self);
  static void OnSizeAllocate(GtkWidget* widget,
                             GdkRectangle* allocation,
                             gpointer self);
  static gboolean OnButtonPress(GtkWidget* widget,
                                GdkEventButton* event,
                                gpointer self);
  static gboolean OnMotion(GtkWidget* widget,
                           GdkEventMotion* event,
                           gpointer self);
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer self);

  const AreaChanged area_changed_;
  GtkWidget* window_ = nullptr;
  std::optional<SharedArea> reported_;
  int shaped_width_ = 0;
  int shaped_height_ = 0;
};

}  // namespace screen_relay

#endif  // HELPERS_SCREEN_RELAY_RELAY_WINDOW_H_
