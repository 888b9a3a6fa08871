// Test hooks of the window framework (cef_views_testing.h).

#include <fontconfig/fontconfig.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "include/base/thread_checks.h"
#include "include/views/cef_views_testing.h"
#include "src/views/view_core.h"
#include "src/views/window_drag_controller.h"

namespace {

// Drops the one reference that cairo's create function handed out when the unique_ptr ends.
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
  // A no-window widget gets its ancestor's window here, so the children listed below can belong to
  // other widgets too; the user data tells whose they are.
  GdkWindow* parent = gtk_widget_get_window(widget);
  if (!parent)
    return nullptr;
  // Only the list nodes are freed, since the list holds no references to the windows.
  g_autoptr(GList) children = gdk_window_get_children(parent);
  for (GList* it = children; it; it = it->next) {
    gpointer owner = nullptr;
    gdk_window_get_user_data(GDK_WINDOW(it->data), &owner);
    if (owner == widget && gdk_window_is_visible(GDK_WINDOW(it->data)))
      return GDK_WINDOW(it->data);
  }
  // Null tells the caller that the widget has no window of its own to take input.
  return gtk_widget_get_has_window(widget) ? parent : nullptr;
}

// Hands a made-up primary button event straight to GTK, without the window system; the handlers
// have run by the time this returns. |x| and |y| are relative to |window|.
void SendButton(GdkWindow* window, GdkEventType type, int x, int y) {
  GdkEvent* event = gdk_event_new(type);
  // gdk_event_free drops a reference to the window, so the event must own one.
  event->button.window = GDK_WINDOW(g_object_ref(window));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = x;
  event->button.y = y;
  event->button.button = GDK_BUTTON_PRIMARY;
  // GTK looks up the event's device when it handles grabs and gestures, and a new event has none.
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  gdk_event_set_device(event, gdk_seat_get_pointer(seat));
  gint origin_x = 0;
  gint origin_y = 0;
  // Root coordinates have to agree with the local ones: a window at (100, 50) and a press at (5,
  // 6) give (105, 56).
  gdk_window_get_origin(window, &origin_x, &origin_y);
  event->button.x_root = origin_x + x;
  event->button.y_root = origin_y + y;
  gtk_main_do_event(event);
  // Frees the event together with its window reference.
  gdk_event_free(event);
}

// A GtkButton notes from enter and leave events whether the pointer is over it, and a release
// clicks it only while it is. It ignores crossings with the detail GDK_NOTIFY_INFERIOR, hence
// another detail below.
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

// Null for a null view and for one whose core is no longer valid, so callers need one check only.
GtkWidget* WidgetOf(CefRefPtr<CefView> view) {
  platform::views::ViewCore* core = platform::views::ViewCore::Of(view.get());
  return core && core->valid() ? core->widget() : nullptr;
}

// |window| painted off screen as it is now; null when it is not shown.
std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> PaintWindow(
    CefRefPtr<CefWindow> window) {
  GtkWidget* widget = WidgetOf(window.get());
  if (!widget || !gtk_widget_get_mapped(widget))
    return nullptr;
  // A layout still due would leave the window undrawn: it is done now, as
  // the next frame would do it.
  if (GTK_IS_CONTAINER(widget))
    gtk_container_check_resize(GTK_CONTAINER(widget));
  // One pixel per GTK unit whatever the monitor's scale, so pixel positions equal widget
  // coordinates.
  std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                 gtk_widget_get_allocated_width(widget),
                                 gtk_widget_get_allocated_height(widget)));
  {
    // The block ends the context before the surface is flushed and its memory read.
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    gtk_widget_draw(widget, cr.get());
  }
  cairo_surface_flush(surface.get());
  return surface;
}

// ARGB32 is one native-endian 32-bit word per pixel (premultiplied; the
// window is opaque).
cef_color_t PixelAt(cairo_surface_t* surface, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Rows are |stride| bytes apart and pixels 4: with a stride of 400, (3, 2) is at byte 2 * 400 +
  // 3 * 4 = 812. There is no range check here; callers do it.
  return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
}

struct FcConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

// The system's font rules (aliases, hinting) without its font folders:
// those are the <dir> lines of fonts.conf, which is not read.
constexpr char kSystemFontRules[] =
    "<?xml version=\"1.0\"?>"
    "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">"
    "<fontconfig><include ignore_missing=\"yes\">conf.d</include>"
    "</fontconfig>";

// A font that states no character set counts as having none of them, and so stays.
bool HasAnyOf(FcPattern* font, const std::vector<gunichar>& characters) {
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch)
    return false;
  for (gunichar character : characters) {
    if (FcCharSetHasChar(charset, character))
      return true;
  }
  return false;
}

// The system's font rules and its fonts that have none of |characters|,
// file by file (a collection goes whole when one of its faces has one);
// null when nothing is left.
std::unique_ptr<FcConfig, FcConfigDeleter> FontsWithout(
    const std::vector<gunichar>& characters) {
  // Null stands for the current configuration, which owns the returned set; it must not be freed
  // here.
  FcFontSet* system = FcConfigGetFonts(nullptr, FcSetSystem);
  std::unique_ptr<FcConfig, FcConfigDeleter> config(FcConfigCreate());
  if (!system || !config ||
      !FcConfigParseAndLoadFromMemory(
          config.get(), reinterpret_cast<const FcChar8*>(kSystemFontRules),
          FcTrue) ||
      !FcConfigBuildFonts(config.get()))
    return nullptr;
  // Needs a pass of its own, before any file is added: in a collection, the face with a character
  // may come after one without it.
  std::set<std::string> left_out;
  for (int i = 0; i < system->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(system->fonts[i], FC_FILE, 0, &file) ==
            FcResultMatch &&
        HasAnyOf(system->fonts[i], characters))
      left_out.insert(reinterpret_cast<const char*>(file));
  }
  std::set<std::string> kept;
  for (int i = 0; i < system->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(system->fonts[i], FC_FILE, 0, &file) !=
        FcResultMatch)
      continue;
    const std::string path = reinterpret_cast<const char*>(file);
    // A file appears once for each of its faces, but adding it loads them all, so only its first
    // appearance counts.
    if (left_out.count(path) || !kept.insert(path).second)
      continue;
    FcConfigAppFontAddFile(config.get(), file);
  }
  // Files added by FcConfigAppFontAddFile land in the application set, not the system one.
  FcFontSet* fonts = FcConfigGetFonts(config.get(), FcSetApplication);
  if (!fonts || fonts->nfont == 0)
    return nullptr;
  return config;
}

}  // namespace

// True means that the events were sent, not that the button reacted to them.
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
  // The middle of the button, in its own coordinates: (40, 15) for 80x30.
  int x = allocation.width / 2;
  int y = allocation.height / 2;
  // The window is now the one the button is drawn on, so the button's place in it is added: at
  // (10, 20), (40, 15) becomes (50, 35).
  if (!input) {
    input = gtk_widget_get_window(widget);
    x += allocation.x;
    y += allocation.y;
  }
  // The order matters: without the enter before it, the release would not count as a click.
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

// An empty |observer| ends the observing.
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
        // -1 marks a move, because 0 is a real edge (GDK_WINDOW_EDGE_NORTH_WEST).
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
  // The state GDK last heard from the window system, which can lag behind a request to change it.
  return native &&
         (gdk_window_get_state(native) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

// Paints the whole window on each call; for many pixels, CefGetWindowPixelsForTesting paints once.
bool CefGetWindowPixelForTesting(CefRefPtr<CefWindow> window,
                                 int x,
                                 int y,
                                 cef_color_t* color) {
  REQUIRE_UI_THREAD();
  std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface =
      PaintWindow(window);
  if (!surface || x < 0 || y < 0 ||
      x >= cairo_image_surface_get_width(surface.get()) ||
      y >= cairo_image_surface_get_height(surface.get()))
    return false;
  *color = PixelAt(surface.get(), x, y);
  return true;
}

bool CefGetWindowPixelsForTesting(CefRefPtr<CefWindow> window,
                                  const CefRect& area,
                                  std::vector<cef_color_t>* pixels) {
  REQUIRE_UI_THREAD();
  std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface =
      PaintWindow(window);
  // An area partly outside is refused, not cut: in a window 100 wide, x = 90 fits a width of 10
  // but not 11. |pixels| is then left as it was.
  if (!surface || area.IsEmpty() || area.x < 0 || area.y < 0 ||
      area.x + area.width > cairo_image_surface_get_width(surface.get()) ||
      area.y + area.height > cairo_image_surface_get_height(surface.get()))
    return false;
  pixels->clear();
  pixels->reserve(static_cast<size_t>(area.width) * area.height);
  // Row by row, so the pixel at (x, y) has the index (y - area.y) * area.width + (x - area.x).
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x)
      pixels->push_back(PixelAt(surface.get(), x, y));
  }
  return true;
}

// Each call starts from the system's fonts, so characters hidden earlier do not add up. An empty
// string leaves |config| null, which brings all fonts back.
bool CefHideFontsForTesting(const std::string& characters) {
  REQUIRE_UI_THREAD();
  std::unique_ptr<FcConfig, FcConfigDeleter> config;
  if (!characters.empty()) {
    // The loop below steps by lead bytes and stops at a zero byte, so it relies on this check,
    // which also refuses zero bytes inside the string.
    if (!g_utf8_validate(characters.data(),
                         static_cast<gssize>(characters.size()), nullptr))
      return false;
    std::vector<gunichar> code_points;
    for (const char* it = characters.c_str(); *it; it = g_utf8_next_char(it))
      code_points.push_back(g_utf8_get_char(it));
    config = FontsWithout(code_points);
    if (!config)
      return false;
  }
  PangoFontMap* font_map = pango_cairo_font_map_get_default();
  if (!PANGO_IS_FC_FONT_MAP(font_map))
    return false;
  // The font map takes its own reference; null means the system's set.
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map), config.get());
  // Widgets already styled would otherwise go on with the fonts they had.
  gtk_style_context_reset_widgets(gdk_screen_get_default());
  return true;
}
