/*
 * Drives a GtkWindow from the CefWindow calls and learns what became of it from GTK signals.
 * Requests go straight to GTK, while the handlers cache the resulting bounds and state and pass
 * changes to the delegate. Setup has two steps: the constructor builds the widgets, then Init
 * connects the signals and asks the delegate for its choices. Closing runs from Close through
 * gtk_widget_destroy to OnDestroy, which gives up the window's reference to itself. Callers may
 * still hold the object after that, so many methods test core()->valid() before touching the
 * widget.
 */
#include "src/views/window_impl.h"

#include <algorithm>
#include <string>
#include <utility>

#include "include/base/thread_checks.h"
#include "src/app/application_impl.h"
#include "src/glib/g_error_holder.h"
#include "src/views/display_impl.h"
#include "src/views/image_pixbuf.h"

namespace platform::views {
namespace {

// When nothing says how big the window should be.
constexpr CefSize kFallbackSize(800, 600);

}  // namespace

// Climbs to the root of the view tree and asks its owner for the window. The result is null for a
// null core, for a view without a window root, and for a root whose owner is no window.
CefRefPtr<CefWindow> WindowOf(ViewCore* core) {
  ViewCore* root = core ? core->WindowRoot() : nullptr;
  if (!root)
    return nullptr;
  CefRefPtr<CefPanel> panel = root->owner()->AsPanel();
  return panel ? panel->AsWindow() : nullptr;
}

// A null window gives the point (0,0).
CefPoint WindowContentOrigin(CefRefPtr<CefWindow> window) {
  if (!window)
    return CefPoint();
  const CefRect area = window->GetClientAreaBoundsInScreen();
  return CefPoint(area.x, area.y);
}

// static
CefRefPtr<WindowImpl> WindowImpl::Create(
    CefRefPtr<CefWindowDelegate> delegate) {
  REQUIRE_UI_THREAD();
  // Init hands the window to the delegate, so a counted reference must exist before it runs;
  // otherwise a temporary reference taken and dropped there could delete the object.
  CefRefPtr<WindowImpl> window = new WindowImpl(std::move(delegate));
  window->Init();
  return window;
}

WindowImpl::WindowImpl(CefRefPtr<CefWindowDelegate> delegate)
    : delegate_(std::move(delegate)) {
  REQUIRE_UI_THREAD();
  // The toolkit owns a toplevel's first reference; the core takes its own.
  GRefPtr<GtkWidget> window =
      GRefPtr<GtkWidget>::Ref(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GRefPtr<GtkWidget> content = GRefPtr<GtkWidget>::Adopt(ViewContainerNew());
  gtk_container_add(GTK_CONTAINER(window.get()), content.get());
  // Showing a toplevel does not show its children, so the content is made visible here and Show()
  // only has to deal with the window.
  gtk_widget_show(content.get());
  // Has to come before InitCore, which takes both local references by move.
  drag_ = std::make_unique<WindowDragController>(GTK_WINDOW(window.get()));
  // The application's shortcuts (quit) work in its windows only.
  ApplicationImpl::AttachWindow(GTK_WINDOW(window.get()));
  InitCore(std::move(window), std::move(content));
  core()->set_is_window(true);
  // The core gets a plain pointer; |delegate_| holds the reference behind it.
  core()->set_delegate(delegate_.get());
}

WindowImpl::~WindowImpl() = default;

// Makes no validity check of its own, so code that may run after the widget is destroyed tests
// core()->valid() first.
GtkWindow* WindowImpl::gtk_window() const {
  REQUIRE_UI_THREAD();
  return GTK_WINDOW(const_cast<WindowImpl*>(this)->core()->widget());
}

void WindowImpl::Init() {
  REQUIRE_UI_THREAD();
  self_reference_ = this;
  GtkWidget* window = core()->widget();
  // Connected before the delegate is asked anything, so a delegate that shows or closes the window
  // from one of its calls is already seen by the handlers.
  signals_.push_back(GSignalConnection::Connect(
      window, "delete-event", G_CALLBACK(&WindowImpl::OnDelete), this));
  signals_.push_back(GSignalConnection::Connect(
      window, "destroy", G_CALLBACK(&WindowImpl::OnDestroy), this));
  signals_.push_back(GSignalConnection::Connect(
      window, "notify::is-active", G_CALLBACK(&WindowImpl::OnActiveChanged),
      this));
  signals_.push_back(GSignalConnection::Connect(
      window, "configure-event", G_CALLBACK(&WindowImpl::OnConfigure), this));
  signals_.push_back(
      GSignalConnection::Connect(window, "window-state-event",
                                 G_CALLBACK(&WindowImpl::OnWindowState), this));
  signals_.push_back(GSignalConnection::Connect(
      window, "realize", G_CALLBACK(&WindowImpl::OnRealize), this));
  signals_.push_back(GSignalConnection::Connect(
      core()->container(), "size-allocate",
      G_CALLBACK(&WindowImpl::OnContentAllocate), this));

  // Settled before UpdateResize, which turns the resize edges on only for a frameless window.
  frameless_ = delegate_ && delegate_->IsFrameless(this);
  gtk_window_set_decorated(gtk_window(), !frameless_);
  PlaceInitially();
  if (delegate_)
    initial_show_state_ = delegate_->GetInitialShowState(this);
  UpdateResize();
  ApplySizeLimits();
  if (delegate_)
    delegate_->OnWindowCreated(this);
}

// Picks the first usable source: the delegate's bounds, then the preferred size centered, then the
// fallback size centered. Empty bounds are dropped whole, their position included.
void WindowImpl::PlaceInitially() {
  REQUIRE_UI_THREAD();
  const CefRect initial =
      delegate_ ? delegate_->GetInitialBounds(this) : CefRect();
  if (!initial.IsEmpty()) {
    SetBounds(initial);
    return;
  }
  CefSize size = GetPreferredSize();
  if (size.IsEmpty())
    size = kFallbackSize;
  CenterWindow(size);
}

void WindowImpl::SetBounds(const CefRect& bounds) {
  REQUIRE_UI_THREAD();
  if (!core()->valid())
    return;
  // Stored at once so that GetBounds answers with the request until OnConfigure brings the real
  // values.
  bounds_ = bounds;
  gtk_window_move(gtk_window(), bounds.x, bounds.y);
  // gtk_window_resize accepts only sizes above zero, so empty bounds just move the window.
  if (!bounds.IsEmpty())
    gtk_window_resize(gtk_window(), bounds.width, bounds.height);
}

CefRect WindowImpl::GetBounds() {
  REQUIRE_UI_THREAD();
  return bounds_;
}

void WindowImpl::SetVisible(bool visible) {
  REQUIRE_UI_THREAD();
  if (visible)
    Show();
  else
    Hide();
}

bool WindowImpl::IsDrawn() {
  REQUIRE_UI_THREAD();
  return core()->valid() && gtk_widget_get_mapped(core()->widget());
}

void WindowImpl::Show() {
  REQUIRE_UI_THREAD();
  if (!core()->valid())
    return;
  // The delegate's show state applies to the first Show only, and before the widget is shown, so
  // the window can appear in that state. A later Hide and Show does not force it again.
  if (!shown_once_) {
    shown_once_ = true;
    ApplyInitialShowState();
  }
  gtk_widget_show(core()->widget());
}

void WindowImpl::ApplyInitialShowState() {
  REQUIRE_UI_THREAD();
  switch (initial_show_state_) {
    case CEF_SHOW_STATE_MAXIMIZED:
      gtk_window_maximize(gtk_window());
      break;
    case CEF_SHOW_STATE_MINIMIZED:
      gtk_window_iconify(gtk_window());
      break;
    case CEF_SHOW_STATE_FULLSCREEN:
      // Goes through SetFullscreen so that the delegate hears of the transition and IsFullscreen
      // answers true at once.
      SetFullscreen(true);
      break;
    default:
      break;
  }
}

void WindowImpl::Hide() {
  REQUIRE_UI_THREAD();
  if (core()->valid())
    gtk_widget_hide(core()->widget());
}

void WindowImpl::CenterWindow(const CefSize& size) {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefDisplay> display = GetDisplay();
  if (!display) {
    SetBounds(CefRect(0, 0, size.width, size.height));
    return;
  }
  // For 800x600 on a work area of 1920x1040 at (1920,0) this gives x = 1920 + 560 = 2480 and y =
  // 220. A window larger than the area starts outside it: a width of 2000 puts x 40 pixels left of
  // the area.
  const CefRect area = display->GetWorkArea();
  SetBounds(CefRect(area.x + (area.width - size.width) / 2,
                    area.y + (area.height - size.height) / 2, size.width,
                    size.height));
}

void WindowImpl::Close() {
  REQUIRE_UI_THREAD();
  // |closing_| stops a second Close, for instance one made from OnWindowClosing.
  if (!core()->valid() || closing_)
    return;
  // Destroying the widget drops the window's own reference, which may be the last one, while this
  // method is still running.
  CefRefPtr<WindowImpl> keep(this);
  // A refusal leaves |closing_| false, so the next Close asks the delegate again.
  if (delegate_ && !delegate_->CanClose(this))
    return;
  closing_ = true;
  if (delegate_)
    delegate_->OnWindowClosing(this);
  // Emits "destroy" synchronously, so OnDestroy has run by the time this returns.
  gtk_widget_destroy(core()->widget());
}

void WindowImpl::Activate() {
  REQUIRE_UI_THREAD();
  if (core()->valid())
    gtk_window_present_with_time(gtk_window(), GDK_CURRENT_TIME);
}

bool WindowImpl::IsActive() {
  REQUIRE_UI_THREAD();
  return core()->valid() && gtk_window_is_active(gtk_window());
}

void WindowImpl::BringToTop() {
  REQUIRE_UI_THREAD();
  if (core()->valid())
    gtk_window_present(gtk_window());
}

void WindowImpl::SetAlwaysOnTop(bool on_top) {
  REQUIRE_UI_THREAD();
  // Records the wish, which IsAlwaysOnTop returns; the window manager is free to ignore the hint.
  always_on_top_ = on_top;
  if (core()->valid())
    gtk_window_set_keep_above(gtk_window(), on_top);
}

void WindowImpl::Maximize() {
  REQUIRE_UI_THREAD();
  if (core()->valid())
    gtk_window_maximize(gtk_window());
}

void WindowImpl::Minimize() {
  REQUIRE_UI_THREAD();
  if (core()->valid())
    gtk_window_iconify(gtk_window());
}

void WindowImpl::Restore() {
  REQUIRE_UI_THREAD();
  if (!core()->valid())
    return;
  // A window that is both minimized and maximized gets both requests, because |state_| changes
  // only when the window manager's event arrives.
  if (IsMinimized())
    gtk_window_deiconify(gtk_window());
  if (IsMaximized())
    gtk_window_unmaximize(gtk_window());
}

void WindowImpl::SetFullscreen(bool fullscreen) {
  REQUIRE_UI_THREAD();
  // IsFullscreen answers with the pending target, so asking twice for the same state before the
  // window manager replies notifies the delegate once.
  if (!core()->valid() || IsFullscreen() == fullscreen)
    return;
  CefRefPtr<WindowImpl> keep(this);
  // Set before the delegate call, so IsFullscreen already gives the new state there. The false
  // argument marks the start of the transition; OnWindowState sends the matching true.
  fullscreen_target_ = fullscreen;
  if (delegate_)
    delegate_->OnWindowFullscreenTransition(this, false);
  if (fullscreen)
    gtk_window_fullscreen(gtk_window());
  else
    gtk_window_unfullscreen(gtk_window());
}

// Reads the last reported state, so the answer may still be false right after Maximize().
bool WindowImpl::IsMaximized() {
  REQUIRE_UI_THREAD();
  return (state_ & GDK_WINDOW_STATE_MAXIMIZED) != 0;
}

bool WindowImpl::IsMinimized() {
  REQUIRE_UI_THREAD();
  return (state_ & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

bool WindowImpl::IsFullscreen() {
  REQUIRE_UI_THREAD();
  if (fullscreen_target_)
    return *fullscreen_target_;
  return (state_ & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

void WindowImpl::SetTitle(const CefString& title) {
  REQUIRE_UI_THREAD();
  if (core()->valid())
    gtk_window_set_title(gtk_window(), title.ToString().c_str());
}

CefString WindowImpl::GetTitle() {
  REQUIRE_UI_THREAD();
  const char* title =
      core()->valid() ? gtk_window_get_title(gtk_window()) : nullptr;
  return title ? title : "";
}

void WindowImpl::SetWindowIcon(CefRefPtr<CefImage> image) {
  REQUIRE_UI_THREAD();
  icon_ = std::move(image);
  ApplyIcons();
}

void WindowImpl::SetWindowAppIcon(CefRefPtr<CefImage> image) {
  REQUIRE_UI_THREAD();
  app_icon_ = std::move(image);
  ApplyIcons();
}

void WindowImpl::ApplyIcons() {
  REQUIRE_UI_THREAD();
  if (!core()->valid())
    return;
  // The desktop picks the size it needs from the list.
  std::vector<GRefPtr<GdkPixbuf>> pixbufs;
  // An image that yields no pixbuf is left out.
  for (const CefRefPtr<CefImage>& image : {icon_, app_icon_}) {
    if (GRefPtr<GdkPixbuf> pixbuf = ImageToPixbuf(image, 1.0f))
      pixbufs.push_back(std::move(pixbuf));
  }
  // The list only borrows the pixbufs. |pixbufs| keeps them alive through the call, GTK takes its
  // own references, and g_list_free releases just the links. An empty list returns the window to
  // the default icon.
  GList* list = nullptr;
  for (const GRefPtr<GdkPixbuf>& pixbuf : pixbufs)
    list = g_list_append(list, pixbuf.get());
  gtk_window_set_icon_list(gtk_window(), list);
  g_list_free(list);
}

CefRefPtr<CefDisplay> WindowImpl::GetDisplay() {
  REQUIRE_UI_THREAD();
  if (!core()->valid())
    return CefDisplay::GetPrimaryDisplay();
  return DisplayImpl::ForWindow(gtk_window());
}

CefRect WindowImpl::GetClientAreaBoundsInScreen() {
  REQUIRE_UI_THREAD();
  GtkWidget* window = core()->valid() ? core()->widget() : nullptr;
  GdkWindow* native = window ? gtk_widget_get_window(window) : nullptr;
  // There is no GdkWindow before the widget is realized, so the requested or last known bounds
  // stand in.
  if (!native)
    return bounds_;
  gint x = 0;
  gint y = 0;
  gdk_window_get_origin(native, &x, &y);
  return CefRect(x, y, gtk_widget_get_allocated_width(window),
                 gtk_widget_get_allocated_height(window));
}

void WindowImpl::SetDraggableRegions(
    const std::vector<CefDraggableRegion>& regions) {
  REQUIRE_UI_THREAD();
  drag_->SetRegions(regions);
}

void* WindowImpl::GetWindowHandle() {
  REQUIRE_UI_THREAD();
  return core()->valid() ? gtk_window() : nullptr;
}

void WindowImpl::UpdateResize() {
  REQUIRE_UI_THREAD();
  if (!core()->valid())
    return;
  // Without a delegate everything is allowed. The answers are kept because ApplyFunctions needs
  // them again on realize.
  can_resize_ = !delegate_ || delegate_->CanResize(this);
  can_maximize_ = !delegate_ || delegate_->CanMaximize(this);
  can_minimize_ = !delegate_ || delegate_->CanMinimize(this);
  gtk_window_set_resizable(gtk_window(), can_resize_);
  drag_->set_resize_edges(frameless_ && can_resize_);
  ApplyFunctions();
}

void WindowImpl::ApplyFunctions() {
  REQUIRE_UI_THREAD();
  GdkWindow* native = gtk_widget_get_window(core()->widget());
  // Init gets here before the window is realized; OnRealize calls again once the GdkWindow exists.
  if (!native)
    return;
  // Moving and closing are always offered. With resizing refused and the rest allowed, the set is
  // move, close, maximize and minimize.
  int functions = GDK_FUNC_MOVE | GDK_FUNC_CLOSE;
  if (can_resize_)
    functions |= GDK_FUNC_RESIZE;
  if (can_maximize_)
    functions |= GDK_FUNC_MAXIMIZE;
  if (can_minimize_)
    functions |= GDK_FUNC_MINIMIZE;
  gdk_window_set_functions(native, static_cast<GdkWMFunction>(functions));
}

void WindowImpl::ApplySizeLimits() {
  REQUIRE_UI_THREAD();
  if (!core()->valid())
    return;
  const CefSize minimum = GetMinimumSize();
  const CefSize maximum = GetMaximumSize();
  // Runs on each allocation of the content, and setting hints queues another resize, so unchanged
  // limits must stop here or layout would keep triggering itself.
  if (minimum == applied_min_ && maximum == applied_max_)
    return;
  applied_min_ = minimum;
  applied_max_ = maximum;
  GdkGeometry geometry{};
  int hints = 0;
  // An empty size leaves its hint bit off, which means no limit on that side; with both empty,
  // hints of 0 lift limits set earlier.
  if (!minimum.IsEmpty()) {
    geometry.min_width = minimum.width;
    geometry.min_height = minimum.height;
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (!maximum.IsEmpty()) {
    geometry.max_width = maximum.width;
    geometry.max_height = maximum.height;
    hints |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(gtk_window(), nullptr, &geometry,
                                static_cast<GdkWindowHints>(hints));
}

// static
gboolean WindowImpl::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  REQUIRE_UI_THREAD();
  static_cast<WindowImpl*>(self)->Close();
  // Close() destroys the window itself once the delegate agrees.
  return TRUE;
}

// static
void WindowImpl::OnDestroy(GtkWidget*, gpointer self) {
  REQUIRE_UI_THREAD();
  auto* window = static_cast<WindowImpl*>(self);
  // Moves the self reference into a local, so the object survives to the end of this handler even
  // if nobody else holds it.
  CefRefPtr<WindowImpl> keep = std::move(window->self_reference_);
  // GTK may emit "destroy" more than once; the delegate is told only the first time.
  if (window->closed_)
    return;
  // Set before the delegate call, so IsClosed() is already true inside OnWindowDestroyed.
  window->closed_ = true;
  window->signals_.clear();
  if (window->delegate_)
    window->delegate_->OnWindowDestroyed(keep);
}

// static
void WindowImpl::OnActiveChanged(GObject*, GParamSpec*, gpointer self) {
  REQUIRE_UI_THREAD();
  auto* window = static_cast<WindowImpl*>(self);
  if (window->delegate_)
    window->delegate_->OnWindowActivationChanged(window, window->IsActive());
}

// static
gboolean WindowImpl::OnConfigure(GtkWidget*,
                                 GdkEventConfigure* event,
                                 gpointer self) {
  REQUIRE_UI_THREAD();
  auto* window = static_cast<WindowImpl*>(self);
  gint x = 0;
  gint y = 0;
  // The position gtk_window_move takes, so SetBounds(GetBounds()) is stable.
  gtk_window_get_position(window->gtk_window(), &x, &y);
  window->bounds_ = CefRect(x, y, event->width, event->height);
  // Compared with what the delegate last heard, not with |bounds_|, which SetBounds has already
  // changed. After SetBounds to 640x480 the first matching event is therefore reported, and an
  // identical second one is not.
  if (window->reported_bounds_ != window->bounds_) {
    window->reported_bounds_ = window->bounds_;
    if (window->delegate_)
      window->delegate_->OnWindowBoundsChanged(window, window->bounds_);
  }
  // FALSE lets GTK's own handler run, which lays out the content at the new size.
  return FALSE;
}

// static
gboolean WindowImpl::OnWindowState(GtkWidget*,
                                   GdkEventWindowState* event,
                                   gpointer self) {
  REQUIRE_UI_THREAD();
  auto* window = static_cast<WindowImpl*>(self);
  CefRefPtr<WindowImpl> keep(window);
  // Updated before the delegate calls, so the state queries made from them see the new state.
  window->state_ = event->new_window_state;
  if (!(event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN))
    return FALSE;
  // A change the window manager made on its own still gets both calls.
  const bool requested = window->fullscreen_target_.has_value();
  // The answer has arrived, so IsFullscreen goes back to |state_|, whichever way the window
  // manager decided.
  window->fullscreen_target_.reset();
  if (window->delegate_) {
    if (!requested)
      window->delegate_->OnWindowFullscreenTransition(window, false);
    window->delegate_->OnWindowFullscreenTransition(window, true);
  }
  return FALSE;
}

// static
void WindowImpl::OnRealize(GtkWidget*, gpointer self) {
  REQUIRE_UI_THREAD();
  static_cast<WindowImpl*>(self)->ApplyFunctions();
}

// static
void WindowImpl::OnContentAllocate(GtkWidget*, GdkRectangle*, gpointer self) {
  REQUIRE_UI_THREAD();
  static_cast<WindowImpl*>(self)->ApplySizeLimits();
}

}  // namespace platform::views

// static
CefRefPtr<CefWindow> CefWindow::CreateTopLevelWindow(
    CefRefPtr<CefWindowDelegate> delegate) {
  REQUIRE_UI_THREAD();
  // The returned reference is made from the raw pointer while the temporary from Create still
  // holds the window.
  return platform::views::WindowImpl::Create(std::move(delegate)).get();
}
