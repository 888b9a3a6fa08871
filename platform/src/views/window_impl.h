// CefWindow: a GtkWindow whose content is a ViewContainer laid out like a
// panel. See cef_window_delegate.h for the order of the delegate's calls.
//
// The window holds a reference to itself from creation until its GtkWindow
// is destroyed, so it lives as long as it is on screen whoever else holds it.
//
// Threading: UI thread only.
#ifndef PLATFORM_SRC_VIEWS_WINDOW_IMPL_H_
#define PLATFORM_SRC_VIEWS_WINDOW_IMPL_H_

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <vector>

#include "include/base/thread_checks.h"
#include "include/views/cef_window.h"
#include "src/views/panel_mixin.h"
#include "src/views/window_drag_controller.h"

namespace platform::views {

// Puts the CefWindow interface on top of a GtkWindow, with PanelMixin supplying the panel side.
// Create is the way in, since the constructor is private and the object is usable only after Init.
// Setters pass requests to GTK, while the getters for bounds and window state mostly answer from
// members that the static signal handlers refresh, so they can lag behind a request. Once the
// widget is destroyed the object may live on for its other holders, with IsClosed() true.
class WindowImpl : public PanelMixin<CefWindow> {
 public:
  static CefRefPtr<WindowImpl> Create(CefRefPtr<CefWindowDelegate> delegate);
  WindowImpl(const WindowImpl&) = delete;
  WindowImpl& operator=(const WindowImpl&) = delete;

  // Needs a live widget; test core()->valid() first if the window may be closed.
  GtkWindow* gtk_window() const;
  // Owned by the window; the pointer is good only as long as the window object.
  WindowDragController* drag_controller() { return drag_.get(); }

  // CefPanel:
  CefRefPtr<CefWindow> AsWindow() override {
    REQUIRE_UI_THREAD();
    return this;
  }
  // CefView (a window's bounds are on the screen):
  void SetBounds(const CefRect& bounds) override;
  CefRect GetBounds() override;
  CefRect GetBoundsInScreen() override {
    REQUIRE_UI_THREAD();
    return GetBounds();
  }
  void SetVisible(bool visible) override;
  bool IsDrawn() override;
  // CefWindow:
  void Show() override;
  void Hide() override;
  void CenterWindow(const CefSize& size) override;
  void Close() override;
  bool IsClosed() override {
    REQUIRE_UI_THREAD();
    return closed_;
  }
  void Activate() override;
  void Deactivate() override {}
  bool IsActive() override;
  void BringToTop() override;
  void SetAlwaysOnTop(bool on_top) override;
  // What was last asked for, not what the window manager granted.
  bool IsAlwaysOnTop() override {
    REQUIRE_UI_THREAD();
    return always_on_top_;
  }
  void Maximize() override;
  void Minimize() override;
  void Restore() override;
  void SetFullscreen(bool fullscreen) override;
  bool IsMaximized() override;
  bool IsMinimized() override;
  bool IsFullscreen() override;
  void SetTitle(const CefString& title) override;
  CefString GetTitle() override;
  void SetWindowIcon(CefRefPtr<CefImage> image) override;
  CefRefPtr<CefImage> GetWindowIcon() override {
    REQUIRE_UI_THREAD();
    return icon_;
  }
  void SetWindowAppIcon(CefRefPtr<CefImage> image) override;
  CefRefPtr<CefImage> GetWindowAppIcon() override {
    REQUIRE_UI_THREAD();
    return app_icon_;
  }
  CefRefPtr<CefDisplay> GetDisplay() override;
  CefRect GetClientAreaBoundsInScreen() override;
  void SetDraggableRegions(
      const std::vector<CefDraggableRegion>& regions) override;
  void* GetWindowHandle() override;
  void UpdateResize() override;

 private:
  explicit WindowImpl(CefRefPtr<CefWindowDelegate> delegate);
  ~WindowImpl() override;

  void Init();
  void PlaceInitially();
  void ApplySizeLimits();
  void ApplyFunctions();
  void ApplyIcons();
  void ApplyInitialShowState();

  // Signal handlers. |self| is the WindowImpl given when connecting, passed as a plain pointer
  // without a reference.
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void OnDestroy(GtkWidget* widget, gpointer self);
  static void OnActiveChanged(GObject* object,
                              GParamSpec* pspec,
                              gpointer self);
  static gboolean OnConfigure(GtkWidget* widget,
                              GdkEventConfigure* event,
                              gpointer self);
  static gboolean OnWindowState(GtkWidget* widget,
                                GdkEventWindowState* event,
                                gpointer self);
  static void OnRealize(GtkWidget* widget, gpointer self);
  static void OnContentAllocate(GtkWidget* widget,
                                GdkRectangle* allocation,
                                gpointer self);

  // May be null, in which case the defaults apply. Also keeps alive the delegate whose plain
  // pointer the core has.
  CefRefPtr<CefWindowDelegate> delegate_;
  // A deliberate cycle: set in Init and broken in OnDestroy. Without that release the window would
  // never be deleted.
  CefRefPtr<WindowImpl> self_reference_;
  std::unique_ptr<WindowDragController> drag_;
  // Filled in Init and cleared in OnDestroy.
  std::vector<GSignalConnection> signals_;
  bool frameless_ = false;
  // The delegate's last answers, refreshed by UpdateResize and read again when the window is
  // realized.
  bool can_resize_ = true;
  bool can_maximize_ = true;
  bool can_minimize_ = true;
  // Set once the delegate has agreed to close, and not reset.
  bool closing_ = false;
  // Set by OnDestroy, also when the widget is destroyed without a call to Close.
  bool closed_ = false;
  bool shown_once_ = false;
  bool always_on_top_ = false;
  cef_show_state_t initial_show_state_ = CEF_SHOW_STATE_NORMAL;
  // Flags from the latest window-state event; none before the first.
  GdkWindowState state_ = GdkWindowState(0);
  // The full-screen state asked for, while the window manager has not
  // answered yet.
  std::optional<bool> fullscreen_target_;
  // The last requested bounds or the last configured ones, whichever came later.
  CefRect bounds_;
  // What the delegate last heard; empty until the first configure event, so that one is always
  // reported.
  std::optional<CefRect> reported_bounds_;
  // The limits last handed to GTK, kept to skip calls that change nothing.
  CefSize applied_min_;
  CefSize applied_max_;
  CefRefPtr<CefImage> icon_;
  CefRefPtr<CefImage> app_icon_;

  IMPLEMENT_REFCOUNTING(WindowImpl);
};

}  // namespace platform::views

#endif  // PLATFORM_SRC_VIEWS_WINDOW_IMPL_H_
