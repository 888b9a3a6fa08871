/*
 * Puts one browser view into a top-level window and answers the framework's callbacks about both.
 * Create builds the object, hands it to the browser view as delegate and then makes the window,
 * after which OnWindowCreated lays out the content. A popup takes another path:
 * GetDelegateForPopupBrowserView makes the object, and OnPopupBrowserViewCreated later gives it
 * its view and window. The members window_ and browser_view_ are null before that setup and again
 * after OnWindowDestroyed, while delegate_ is weak and may vanish earlier, so code that runs later
 * tests them first.
 */
#include "windows/views_window.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "bridge/tavri_cookie_manager.h"
#include "context/main_context.h"
#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/base/thread_checks.h"
#include "include/cef_task.h"
#include "include/views/cef_display.h"
#include "util/geometry_util.h"
#include "windows/views_style.h"

namespace client {

cef_color_t kTitleBarColor = 0xFFFFFFFF;
cef_color_t kTitleBarFontColor = 0xFF000000;

namespace {

constexpr char kWindowTitle[] = "Solvenda";
constexpr CefSize kInitialSize(800, 600);
constexpr float kStandardTitlebarHeight = 35;

// Gives a pointer the type that the %lx log format expects. Where unsigned long is narrower than a
// pointer the upper bits are lost, so the result is fit for log lines and not for getting the
// pointer back.
unsigned long HandleValue(void* handle) {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(handle));
}

bool SecurityLocked() {
  return MainContext::Get()->GetSecurityLock();
}

void LogDisplays() {
  std::vector<CefRefPtr<CefDisplay>> displays;
  CefDisplay::GetAllDisplays(displays);
  for (const CefRefPtr<CefDisplay>& display : displays) {
    const CefRect bounds = display->GetBounds();
    TAVRI_LOG(
        "display id:%lld, DeviceScaleFactor:%.2f, label:%s, "
        "bounds:%d,%d,%d,%d",
        static_cast<long long>(display->GetID()),
        display->GetDeviceScaleFactor(), display->GetLabel().ToString().c_str(),
        bounds.x, bounds.y, bounds.width, bounds.height);
  }
}

}  // namespace

// static
CefRefPtr<ViewsWindow> ViewsWindow::Create(
    WindowType type,
    base::WeakPtr<Delegate> delegate,
    CefRefPtr<CefClient> client,
    const CefString& url,
    const CefBrowserSettings& settings,
    RequestContext request_context,
    CefRefPtr<CefCommandLine> command_line,
    CefRefPtr<browser::tavri::TavriCookieManager> cookie_manager) {
  REQUIRE_UI_THREAD();
  CefRefPtr<ViewsWindow> views_window =
      new ViewsWindow(type, std::move(delegate), command_line);
  // Has to be set before SetBrowserView below, which passes the view on only if the manager is
  // already there.
  views_window->cookie_manager_ = cookie_manager;
  CefRefPtr<CefBrowserView> browser_view = CefBrowserView::CreateBrowserView(
      client, url, settings, nullptr, request_context, views_window);
  // A failure here leaves nothing to undo: neither the window nor the timeout task exists yet, and
  // the caller gets null.
  if (!browser_view) {
    LOG(ERROR) << "The browser view could not be created.";
    return nullptr;
  }
  if (browser_view->GetRuntimeStyle() !=
      views_window->GetBrowserRuntimeStyle()) {
    LOG(WARNING) << "The browser view has another runtime style.";
  }
  // Must come before the window is made, because OnWindowCreated adds browser_view_ as a child.
  views_window->SetBrowserView(browser_view);
  CefWindow::CreateTopLevelWindow(views_window);
  // The bound task holds a reference, so the object lives at least until the task has run or been
  // dropped, even if the window closes sooner. In that case FirstLoadTimeout finds browser_view_
  // null and returns.
  CefPostDelayedTask(
      TID_UI, base::BindOnce(&ViewsWindow::FirstLoadTimeout, views_window),
      MainContext::Get()->FirstLoadTimeout());
  TAVRI_LOG_ENTRY();
  return views_window;
}

// The delegate must be alive here, since the initialiser calls it at once. That call goes through
// delegate_ and not the parameter, which has just been moved from; it works because delegate_ is
// declared before use_alloy_style_ and members are initialised in declaration order.
ViewsWindow::ViewsWindow(WindowType type,
                         base::WeakPtr<Delegate> delegate,
                         CefRefPtr<CefCommandLine> command_line)
    : type_(type),
      delegate_(std::move(delegate)),
      use_alloy_style_(delegate_->UseAlloyStyle()),
      command_line_(command_line) {
  REQUIRE_UI_THREAD();
  TAVRI_LOG("this:%lx", HandleValue(this));
  frameless_ = MainContext::Get()->HideFrame();
  with_controls_ = type_ == WindowType::kNormal && delegate_->WithControls();
  // A framed window has the standard buttons in any case; a frameless one has them only with the
  // switch.
  with_standard_buttons_ =
      !frameless_ || command_line_->HasSwitch("show-window-buttons");
  hide_on_close_ = command_line_->HasSwitch("hide-window-on-close");
  use_window_modal_dialog_ =
      command_line_->HasSwitch("use-window-modal-dialog");
}

ViewsWindow::~ViewsWindow() = default;

// Shared by Create and OnPopupBrowserViewCreated, and expects a view that is not null. The ID set
// here lets callbacks tell this view from the window. Popup windows are given no cookie manager,
// so they stop at the check.
void ViewsWindow::SetBrowserView(CefRefPtr<CefBrowserView> browser_view) {
  REQUIRE_UI_THREAD();
  TAVRI_LOG_ENTRY();
  browser_view_ = browser_view;
  browser_view_->SetID(ID_BROWSER_VIEW);
  if (!cookie_manager_)
    return;
  TAVRI_LOG("SetBrowserView for cookie manger");
  cookie_manager_->SetBrowserView(browser_view_);
}

CefRefPtr<CefBrowser> ViewsWindow::GetBrowser() const {
  REQUIRE_UI_THREAD();
  return browser_view_ ? browser_view_->GetBrowser() : nullptr;
}

void ViewsWindow::Show() {
  REQUIRE_UI_THREAD();
  if (!window_)
    return;
  window_->Show();
  // A minimised window gets no focus request for its page.
  if (browser_view_ && !window_->IsMinimized())
    browser_view_->RequestFocus();
}

void ViewsWindow::Hide() {
  REQUIRE_UI_THREAD();
  if (window_)
    window_->Hide();
}

void ViewsWindow::Minimize() {
  REQUIRE_UI_THREAD();
  if (window_)
    window_->Minimize();
}

void ViewsWindow::Maximize() {
  REQUIRE_UI_THREAD();
  if (window_)
    window_->Maximize();
}

void ViewsWindow::SetBounds(const CefRect& bounds) {
  REQUIRE_UI_THREAD();
  if (!window_)
    return;
  // A copy, because ConstrainWindowBounds adjusts its second argument in place. When the window
  // reports no display, the requested bounds are used as they are.
  CefRect constrained = bounds;
  if (CefRefPtr<CefDisplay> display = window_->GetDisplay())
    ConstrainWindowBounds(display->GetWorkArea(), constrained);
  window_->SetBounds(constrained);
}

void ViewsWindow::SetBrowserSize(const CefSize& size,
                                 bool has_position,
                                 const CefPoint& position) {
  REQUIRE_UI_THREAD();
  if (!window_ || !browser_view_)
    return;
  // The view is sized first, since the window then takes its own size from its content. The
  // position comes last and is left alone unless the caller supplied one.
  browser_view_->SetSize(size);
  window_->SizeToPreferredSize();
  if (has_position)
    window_->SetPosition(position);
}

void ViewsWindow::SetFavicon(CefRefPtr<CefImage> image) {
  REQUIRE_UI_THREAD();
  // The title bar has no place for a favicon.
}

void ViewsWindow::SetFullscreen(bool fullscreen) {
  REQUIRE_UI_THREAD();
  // The style tested is that of the browser, not of the window, which can differ (see
  // GetWindowRuntimeStyle). With a Chrome style browser the request is ignored.
  if (window_ && GetBrowserRuntimeStyle() == CEF_RUNTIME_STYLE_ALLOY)
    window_->SetFullscreen(fullscreen);
}

void ViewsWindow::SetAlwaysOnTop(bool on_top) {
  REQUIRE_UI_THREAD();
  if (window_)
    window_->SetAlwaysOnTop(on_top);
}

void ViewsWindow::SetLoadingState(bool isLoading,
                                  bool canGoBack,
                                  bool canGoForward) {
  REQUIRE_UI_THREAD();
  if (!toolbar_)
    return;
  // Stop and reload are opposites: while a page loads only stop is enabled, afterwards only
  // reload.
  const struct {
    int id;
    bool enabled;
  } states[] = {
      {ID_BACK_BUTTON, canGoBack},
      {ID_FORWARD_BUTTON, canGoForward},
      {ID_STOP_BUTTON, isLoading},
      {ID_RELOAD_BUTTON, !isLoading},
  };
  for (const auto& state : states) {
    // Buttons missing from the toolbar are skipped.
    if (CefRefPtr<CefView> view = toolbar_->GetViewForID(state.id))
      view->SetEnabled(state.enabled);
  }
}

void ViewsWindow::SetDraggableRegions(
    const std::vector<CefDraggableRegion>& regions) {
  REQUIRE_UI_THREAD();
  if (!window_ || !browser_view_)
    return;
  // Kept in the page's own coordinates, as received; only the copy below is converted, so the
  // stored list can be converted afresh if the view moves inside the window.
  last_regions_ = regions;
  std::vector<CefDraggableRegion> in_window = regions;
  for (CefDraggableRegion& region : in_window) {
    CefPoint origin(region.bounds.x, region.bounds.y);
    // The origin moves from view to window coordinates while width and height stay. With the view
    // 35 below the window's top, a region at y 10 ends up at y 45.
    browser_view_->ConvertPointToWindow(origin);
    region.bounds.x = origin.x;
    region.bounds.y = origin.y;
  }
  window_->SetDraggableRegions(in_window);
}

bool ViewsWindow::OnSetFocus(cef_focus_source_t source) {
  REQUIRE_UI_THREAD();
  // Focus requests go through unchanged.
  return false;
}

void ViewsWindow::TakeFocus(bool next) {
  REQUIRE_UI_THREAD();
  if (!toolbar_)
    return;
  // Tab out of the page reaches the toolbar.
  if (CefRefPtr<CefView> view = toolbar_->GetViewForID(ID_BACK_BUTTON))
    view->RequestFocus();
}

void ViewsWindow::OnBeforeContextMenu(CefRefPtr<CefMenuModel> model) {
  REQUIRE_UI_THREAD();
  // The page's context menu stays as the handler built it.
}

cef_chrome_toolbar_type_t ViewsWindow::GetChromeToolbarType(
    CefRefPtr<CefBrowserView> browser_view) {
  REQUIRE_UI_THREAD();
  return CEF_CTT_NONE;
}

cef_runtime_style_t ViewsWindow::GetBrowserRuntimeStyle() {
  REQUIRE_UI_THREAD();
  return use_alloy_style_ ? CEF_RUNTIME_STYLE_ALLOY : CEF_RUNTIME_STYLE_CHROME;
}

cef_runtime_style_t ViewsWindow::GetWindowRuntimeStyle() {
  REQUIRE_UI_THREAD();
  // The switch matters only for an Alloy browser, which it places in a Chrome style window. A
  // Chrome style browser always gets a Chrome style window.
  const bool alloy =
      use_alloy_style_ && !command_line_->HasSwitch("use-chrome-style-window");
  return alloy ? CEF_RUNTIME_STYLE_ALLOY : CEF_RUNTIME_STYLE_CHROME;
}

// Window creation and state.

void ViewsWindow::OnWindowCreated(CefRefPtr<CefWindow> window) {
  REQUIRE_UI_THREAD();
  // Stored before anything else, because Show and the delegate's calls back into this object work
  // on window_.
  window_ = window;
  TAVRI_LOG("native window handle:%lx", HandleValue(window->GetWindowHandle()));
  window_->SetID(ID_WINDOW);
  views_style::ApplyTo(window_);
  if (delegate_)
    delegate_->OnViewsWindowCreated(this);

  const CefRect bounds = delegate_ ? delegate_->GetInitialBounds() : CefRect();
  // Empty bounds mean that no place was asked for, so the window is centred at 800 by 600. Given
  // bounds are remembered as the normal ones only for a normal window.
  if (bounds.IsEmpty())
    window_->CenterWindow(kInitialSize);
  else if (type_ == WindowType::kNormal)
    last_normal_bounds_ = bounds;

  CefBoxLayoutSettings layout_settings;
  layout_settings.horizontal = false;
  layout_settings.cross_axis_alignment = CEF_AXIS_ALIGNMENT_STRETCH;
  CefRefPtr<CefBoxLayout> layout = window_->SetToBoxLayout(layout_settings);
  // Adding the view brings the title bar (OnWindowChanged).
  window_->AddChildView(browser_view_);
  // The browser view is given flex 1, so it takes the height that views without flex leave over.
  layout->SetFlexForView(browser_view_, 1);

  // Only a window without controls gets this floor, and a minimum set earlier is kept.
  if (!with_controls_ && !minimum_window_size_)
    minimum_window_size_ = CefSize(100, 100);
  // With the delegate gone nobody can ask for a hidden start, so the window is shown.
  if (!delegate_ || !delegate_->InitiallyHidden())
    Show();
  window_->SetTitle(kWindowTitle);
  LogDisplays();
}

void ViewsWindow::OnWindowClosing(CefRefPtr<CefWindow> window) {
  REQUIRE_UI_THREAD();
  if (delegate_)
    delegate_->OnViewsWindowClosing(this);
}

void ViewsWindow::OnWindowDestroyed(CefRefPtr<CefWindow> window) {
  REQUIRE_UI_THREAD();
  // The delegate is told while both members are still set, so it can still reach the window and
  // view. Clearing them afterwards makes later calls on this object stop at their null checks.
  if (delegate_)
    delegate_->OnViewsWindowDestroyed(this);
  browser_view_ = nullptr;
  window_ = nullptr;
}

void ViewsWindow::OnWindowActivationChanged(CefRefPtr<CefWindow> window,
                                            bool active) {
  REQUIRE_UI_THREAD();
  if (active && delegate_)
    delegate_->OnViewsWindowActivated(this);
}

void ViewsWindow::OnWindowBoundsChanged(CefRefPtr<CefWindow> window,
                                        const CefRect& new_bounds) {
  REQUIRE_UI_THREAD();
  // Minimised, maximised and full screen bounds are left out, so last_normal_bounds_ keeps the
  // last ordinary size and place.
  if (type_ == WindowType::kNormal && !window->IsMinimized() &&
      !window->IsMaximized() && !window->IsFullscreen()) {
    last_normal_bounds_ = new_bounds;
  }
  // This may place the window again and so lead back into this callback; KeepLoginBounds ends that
  // by counting its attempts.
  KeepLoginBounds(new_bounds);
  if (!SecurityLocked())
    return;
  // A locked window stays in front, full screen.
  window->SetAlwaysOnTop(true);
  window->SetFullscreen(true);
}

void ViewsWindow::OnWindowFullscreenTransition(CefRefPtr<CefWindow> window,
                                               bool is_completed) {
  REQUIRE_UI_THREAD();
  // The report at the start of a transition only updates the toolbar. Bounds and a pending hide
  // wait for the report that it is complete.
  if (!is_completed) {
    if (with_controls_ && toolbar_)
      toolbar_->SetVisible(!window->IsFullscreen());
    return;
  }
  // KeepLoginBounds does not place the window while it is full screen, so the login box gets
  // another chance once full screen is left.
  if (!window->IsFullscreen())
    KeepLoginBounds(window->GetBounds());
  if (!hide_after_fullscreen_)
    return;
  // CanClose sets this flag when it has to leave full screen before hiding. It is cleared first so
  // that a later transition does not hide the window again.
  hide_after_fullscreen_ = false;
  window->Hide();
}

CefRefPtr<CefWindow> ViewsWindow::GetParentWindow(CefRefPtr<CefWindow> window,
                                                  bool* is_menu,
                                                  bool* can_activate_menu) {
  REQUIRE_UI_THREAD();
  // The two output flags keep the values the framework passed in. A null result means a window
  // without parent.
  return delegate_ ? delegate_->GetParentWindow() : nullptr;
}

bool ViewsWindow::IsWindowModalDialog(CefRefPtr<CefWindow> window) {
  REQUIRE_UI_THREAD();
  return use_window_modal_dialog_;
}

CefRect ViewsWindow::GetInitialBounds(CefRefPtr<CefWindow> window) {
  REQUIRE_UI_THREAD();
  const CefRect bounds = delegate_ ? delegate_->GetInitialBounds() : CefRect();
  // Only a frameless window is given a default rectangle, 800 by 600 at the origin.
  // OnWindowCreated asks the delegate again rather than this method, still sees empty bounds there
  // and centres the window.
  if (frameless_ && bounds.IsEmpty())
    return CefRect(0, 0, kInitialSize.width, kInitialSize.height);
  return bounds;
}

cef_show_state_t ViewsWindow::GetInitialShowState(CefRefPtr<CefWindow> window) {
  REQUIRE_UI_THREAD();
  return delegate_ ? delegate_->GetInitialShowState() : CEF_SHOW_STATE_NORMAL;
}

bool ViewsWindow::IsFrameless(CefRefPtr<CefWindow> window) {
  REQUIRE_UI_THREAD();
  return frameless_;
}

bool ViewsWindow::WithStandardWindowButtons(CefRefPtr<CefWindow> window) {
  REQUIRE_UI_THREAD();
  return with_standard_buttons_;
}

bool ViewsWindow::GetTitlebarHeight(CefRefPtr<CefWindow> window,
                                    float* titlebar_height) {
  REQUIRE_UI_THREAD();
  // False leaves the height to the framework. The fixed 35 applies only when a frameless window
  // shows the standard buttons.
  if (!frameless_ || !with_standard_buttons_)
    return false;
  *titlebar_height = kStandardTitlebarHeight;
  return true;
}

bool ViewsWindow::CanResize(CefRefPtr<CefWindow> window) {
  REQUIRE_UI_THREAD();
  // The lock is read on each call, so the answer can change during the window's life. CanMaximize
  // and CanMinimize return this same answer, which means a locked window refuses all three.
  if (SecurityLocked()) {
    TAVRI_LOG("locked:%d", 1);
    return false;
  }
  return type_ == WindowType::kNormal || type_ == WindowType::kDevTools;
}

bool ViewsWindow::CanMaximize(CefRefPtr<CefWindow> window) {
  REQUIRE_UI_THREAD();
  return CanResize(window);
}

bool ViewsWindow::CanMinimize(CefRefPtr<CefWindow> window) {
  REQUIRE_UI_THREAD();
  return CanResize(window);
}

CefSize ViewsWindow::GetPreferredSize(CefRefPtr<CefView> view) {
  REQUIRE_UI_THREAD();
  // An empty size states no preference and leaves the calculation to the framework.
  return CefSize();
}

CefSize ViewsWindow::GetMinimumSize(CefRefPtr<CefView> view) {
  REQUIRE_UI_THREAD();
  // One delegate serves several views, so the ID picks out the window. Other views, and a window
  // without a stored minimum, get an empty size, meaning no limit.
  if (view->GetID() != ID_WINDOW || !minimum_window_size_)
    return CefSize();
  return *minimum_window_size_;
}

CefSize ViewsWindow::GetMaximumSize(CefRefPtr<CefView> view) {
  REQUIRE_UI_THREAD();
  if (view->GetID() != ID_WINDOW)
    return CefSize();
  int width = 0;
  int height = 0;
  if (!MainContext::Get()->GetLimiteWindowSize(width, height))
    return CefSize();
  // The display is reached through the view passed in, so this does not depend on window_ being
  // set.
  CefRefPtr<CefPanel> panel = view->AsPanel();
  CefRefPtr<CefWindow> window = panel ? panel->AsWindow() : nullptr;
  CefRefPtr<CefDisplay> display = window ? window->GetDisplay() : nullptr;
  if (!display)
    return CefSize(width, height);
  const CefRect area = display->GetWorkArea();
  // Each side is capped on its own: a limit of 1920 by 1080 on a work area of 1366 by 728 gives
  // 1366 by 728.
  return CefSize(std::min(width, area.width), std::min(height, area.height));
}

void ViewsWindow::OnThemeChanged(CefRefPtr<CefView> view) {
  REQUIRE_UI_THREAD();
  // A theme change can reset the background, so the derived colour is applied again. The window_
  // test covers a call that comes before OnWindowCreated.
  if (view->GetID() == ID_WINDOW && window_)
    views_style::ApplyTo(window_);
}

void ViewsWindow::UpdateResizeStrategy() {
  REQUIRE_UI_THREAD();
  if (!window_)
    return;
  TAVRI_LOG_ENTRY();
  window_->UpdateResize();
}

void ViewsWindow::SetWindowAppIcon() {
  REQUIRE_UI_THREAD();
  if (!window_)
    return;
  window_->SetWindowIcon(LoadImage("window_icon.png"));
  window_->SetWindowAppIcon(LoadImage("window_app_icon.png"));
}

// Popups.

CefRefPtr<CefBrowserViewDelegate> ViewsWindow::GetDelegateForPopupBrowserView(
    CefRefPtr<CefBrowserView> browser_view,
    const CefBrowserSettings& settings,
    CefRefPtr<CefClient> client,
    bool is_devtools) {
  REQUIRE_UI_THREAD();
  if (!delegate_)
    return nullptr;
  base::WeakPtr<Delegate> popup_delegate =
      delegate_->GetDelegateForPopup(client);
  if (!popup_delegate)
    return nullptr;
  const WindowType type =
      is_devtools ? WindowType::kDevTools : WindowType::kNormal;
  // The new object has neither view nor window yet; OnPopupBrowserViewCreated supplies both. As it
  // does not pass through Create, it has no cookie manager and no first-load timeout.
  return new ViewsWindow(type, std::move(popup_delegate), command_line_);
}

bool ViewsWindow::OnPopupBrowserViewCreated(
    CefRefPtr<CefBrowserView> browser_view,
    CefRefPtr<CefBrowserView> popup_browser_view,
    bool is_devtools) {
  REQUIRE_UI_THREAD();
  auto* popup_window =
      dynamic_cast<ViewsWindow*>(popup_browser_view->GetDelegate().get());
  // Without a delegate of ours the view got this window's delegate: the
  // platform then gives it a plain window.
  if (!popup_window || popup_window == this)
    return false;
  // The same order as in Create: the view must be stored before the window is made and asks for
  // it.
  popup_window->SetBrowserView(popup_browser_view);
  CefRefPtr<CefWindow> window = CefWindow::CreateTopLevelWindow(popup_window);
  if (window && is_devtools)
    window->Maximize();
  // True tells the framework that the popup has its window; false leaves it to make a default one.
  return window != nullptr;
}

}  // namespace client
