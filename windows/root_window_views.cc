/*
 * Runs one top-level window from set-up to teardown, passing calls between the manager, the
 * browser's handler and the views window. Set-up takes one of two paths: Init builds the handler
 * and asks for a request context, whose arrival creates the window, while InitAsPopup builds the
 * handler and hands it out as the client, with the window arriving later. Until the window exists,
 * and again after it is destroyed, window_ is null and calls meant for it are dropped, except that
 * an early address is kept. Window and browser may finish in either order, and whichever ends
 * second triggers the final notice.
 */
#include "windows/root_window_views.h"

#include <utility>

#include "context/main_context.h"
#include "handler/client_handler_std.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_task.h"
#include "windows/image_cache.h"

namespace client {

// static
CefRefPtr<RootWindow> RootWindow::Create(bool use_views, bool use_alloy_style) {
  // Views is the one kind of root window made here, so a request without it yields null and the
  // caller has to test the result.
  if (!use_views)
    return nullptr;
  return new RootWindowViews(use_alloy_style);
}

RootWindowViews::RootWindowViews(bool use_alloy_style)
    : RootWindow(use_alloy_style) {}

RootWindowViews::~RootWindowViews() {
  REQUIRE_UI_THREAD();
  // Gone before its browser (at shutdown): the handler must not call back.
  if (client_handler_)
    client_handler_->DetachDelegate();
}

// The order matters: the image cache comes from the delegate, the handler reads config_, and
// CreateViewsWindow needs both config_ and client_handler_. The request context is therefore asked
// for last, so everything is in place whether the callback runs at once or later.
void RootWindowViews::Init(base::WeakPtr<RootWindow::Delegate> delegate,
                           std::unique_ptr<RootWindowConfig> config,
                           const CefBrowserSettings& settings) {
  REQUIRE_UI_THREAD();
  CHECK(delegate);
  delegate_ = std::move(delegate);
  config_ = std::move(config);
  image_cache_ = delegate_->GetImageCache();
  CreateClientHandler(config_->url);
  initialized_ = true;
  delegate_->GetRequestContext(
      base::BindOnce(&RootWindowViews::CreateViewsWindow, this, settings));
}

// No window is created here. A fresh config is filled from the arguments because a popup has no
// caller-supplied one, and the image cache stays unset until the opener's GetDelegateForPopup
// supplies it.
void RootWindowViews::InitAsPopup(base::WeakPtr<RootWindow::Delegate> delegate,
                                  bool with_controls,
                                  bool with_osr,
                                  const CefPopupFeatures& popupFeatures,
                                  CefWindowInfo& windowInfo,
                                  CefRefPtr<CefClient>& client,
                                  CefBrowserSettings& settings) {
  REQUIRE_UI_THREAD();
  delegate_ = std::move(delegate);
  config_ = std::make_unique<RootWindowConfig>();
  config_->use_views = true;
  config_->use_alloy_style = use_alloy_style_;
  config_->with_controls = with_controls;
  // Only features the page really set are stored. The others stay empty, which keeps "not given"
  // apart from an explicit 0 until GetInitialBounds merges the two.
  if (popupFeatures.xSet)
    initial_x_ = popupFeatures.x;
  if (popupFeatures.ySet)
    initial_y_ = popupFeatures.y;
  if (popupFeatures.widthSet)
    initial_width_ = popupFeatures.width;
  if (popupFeatures.heightSet)
    initial_height_ = popupFeatures.height;
  CreateClientHandler(std::string());
  initialized_ = true;
  // The engine creates the popup browser with this client; its window comes
  // later through GetDelegateForPopup.
  client = static_cast<CefClient*>(client_handler_.get());
}

// Needs config_ to be set already, since with_controls is read from it. The handler gets this
// object as its delegate, a link that must be cut with DetachDelegate before this object goes
// away.
void RootWindowViews::CreateClientHandler(const std::string& url) {
  client_handler_ = new ClientHandlerStd(this, config_->with_controls, url);
  client_handler_->set_download_favicon_images(false);
}

void RootWindowViews::CreateViewsWindow(const CefBrowserSettings& settings,
                                        RequestContext request_context) {
  REQUIRE_UI_THREAD();
  // The window gets a weak pointer to this object as its delegate, so its calls stop once this
  // object is gone instead of reaching freed memory.
  window_ = ViewsWindow::Create(config_->window_type,
                                weak_factory_.GetWeakPtr(), client_handler_,
                                config_->url, settings, request_context,
                                config_->command_line, config_->cookie_manager);
}

// Off the UI thread the call posts itself with the same arguments and returns at once, so the
// caller cannot assume the window has changed yet. The other relays that post follow the same
// pattern.
void RootWindowViews::Show(cef_show_state_t mode) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, base::BindOnce(&RootWindowViews::Show, this, mode));
    return;
  }
  if (!window_)
    return;
  window_->Show();
  // Maximize and Minimize are applied on top of a plain Show; every other mode ends with the plain
  // Show.
  if (mode == CEF_SHOW_STATE_MAXIMIZED)
    window_->Maximize();
  else if (mode == CEF_SHOW_STATE_MINIMIZED)
    window_->Minimize();
}

void RootWindowViews::Hide() {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, base::BindOnce(&RootWindowViews::Hide, this));
    return;
  }
  if (window_)
    window_->Hide();
}

void RootWindowViews::SetBounds(int x,
                                int y,
                                size_t width,
                                size_t height,
                                bool content_bounds) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, base::BindOnce(&RootWindowViews::SetBounds, this, x, y,
                                       width, height, content_bounds));
    return;
  }
  if (window_) {
    window_->SetBounds(
        CefRect(x, y, static_cast<int>(width), static_cast<int>(height)));
  }
}

// Only starts the closing. The object counts as destroyed later, when OnBrowserClosed and
// MarkWindowDestroyed have both run.
void RootWindowViews::Close(bool force) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, base::BindOnce(&RootWindowViews::Close, this, force));
    return;
  }
  if (window_)
    window_->Close(force);
}

CefRefPtr<CefBrowser> RootWindowViews::GetBrowser() const {
  REQUIRE_UI_THREAD();
  return browser_;
}

void* RootWindowViews::GetWindowHandle() const {
  REQUIRE_UI_THREAD();
  // Null before OnBrowserCreated and after OnBrowserClosed, as the handle is read from the browser
  // and not from window_.
  return browser_ ? browser_->GetHost()->GetWindowHandle() : nullptr;
}

CefRefPtr<ClientHandler> RootWindowViews::GetClientHandler() const {
  REQUIRE_UI_THREAD();
  return client_handler_.get();
}

void RootWindowViews::ShowLeaveClassroomButton(bool show,
                                               const std::string& class_name) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                base::BindOnce(&RootWindowViews::ShowLeaveClassroomButton, this,
                               show, class_name));
    return;
  }
  if (window_)
    window_->ShowLeaveClassroomButton(show, class_name);
}

void RootWindowViews::ShowCefTitleBar(bool show) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                base::BindOnce(&RootWindowViews::ShowCefTitleBar, this, show));
    return;
  }
  if (window_)
    window_->ShowCefTitleBar(show);
}

void RootWindowViews::SetDrag(bool enable) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                base::BindOnce(&RootWindowViews::SetDrag, this, enable));
    return;
  }
  if (window_)
    window_->SetDrag(enable);
}

void RootWindowViews::ChangeTitleBarColor(int background, int font) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, base::BindOnce(&RootWindowViews::ChangeTitleBarColor,
                                       this, background, font));
    return;
  }
  if (window_)
    window_->ChangeTitleBarColor(background, font);
}

void RootWindowViews::UpdateResizeStrategy() {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                base::BindOnce(&RootWindowViews::UpdateResizeStrategy, this));
    return;
  }
  if (window_)
    window_->UpdateResizeStrategy();
}

void RootWindowViews::OnBrowserCreated(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  // Stored before the delegate is told, so that a GetWindowHandle call made from the notification
  // already sees the new browser.
  browser_ = browser;
  if (delegate_)
    delegate_->OnRootWindowHandleChanged(this);
}

void RootWindowViews::OnBrowserClosed(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  // Cleared before the delegate is told, so the handle reads as null during that call.
  browser_ = nullptr;
  if (delegate_)
    delegate_->OnRootWindowHandleChanged(this);
  if (client_handler_) {
    // Others may still hold a reference to the handler, so dropping ours is not enough: it must
    // first forget this object. With the pointer then null, the destructor skips its own detach.
    client_handler_->DetachDelegate();
    client_handler_ = nullptr;
  }
  browser_destroyed_ = true;
  NotifyDestroyedIfDone();
}

void RootWindowViews::OnSetAddress(const std::string& url) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                base::BindOnce(&RootWindowViews::OnSetAddress, this, url));
    return;
  }
  // The start page can commit before the window has shown itself.
  if (!window_) {
    // A later early address overwrites an earlier one, so only the newest is applied.
    pending_address_ = url;
    return;
  }
  // Discards an older address that a posted ApplyPendingAddress has yet to deliver. If A is
  // pending and B arrives first, B is shown and the task then finds nothing, so A cannot replace
  // B.
  pending_address_.reset();
  window_->SetAddress(url);
}

// Runs as a posted task, so both conditions are tested again: a newer address may have cleared the
// pending one, or the window may have been destroyed meanwhile.
void RootWindowViews::ApplyPendingAddress() {
  REQUIRE_UI_THREAD();
  if (!pending_address_ || !window_)
    return;
  const std::string url = *pending_address_;
  pending_address_.reset();
  window_->SetAddress(url);
}

void RootWindowViews::OnSetFavicon(CefRefPtr<CefImage> image) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                base::BindOnce(&RootWindowViews::OnSetFavicon, this, image));
    return;
  }
  if (window_)
    window_->SetFavicon(image);
}

void RootWindowViews::OnSetFullscreen(bool fullscreen) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, base::BindOnce(&RootWindowViews::OnSetFullscreen, this,
                                       fullscreen));
    return;
  }
  if (window_)
    window_->SetFullscreen(fullscreen);
}

void RootWindowViews::OnAutoResize(const CefSize& new_size) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                base::BindOnce(&RootWindowViews::OnAutoResize, this, new_size));
    return;
  }
  if (!window_)
    return;
  // Sized before it is shown, so the window appears at its new size. This also reveals a window
  // that was hidden until now.
  window_->SetBrowserSize(new_size, false, CefPoint());
  window_->Show();
}

// Needs no thread check of its own, because SetBounds does the re-posting.
void RootWindowViews::OnContentsBounds(const CefRect& new_bounds) {
  SetBounds(new_bounds.x, new_bounds.y, new_bounds.width, new_bounds.height,
            true);
}

void RootWindowViews::OnSetLoadingState(bool isLoading,
                                        bool canGoBack,
                                        bool canGoForward) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                base::BindOnce(&RootWindowViews::OnSetLoadingState, this,
                               isLoading, canGoBack, canGoForward));
    return;
  }
  if (!window_)
    return;
  window_->SetLoadingState(isLoading, canGoBack, canGoForward);
}

void RootWindowViews::OnSetDraggableRegions(
    const std::vector<CefDraggableRegion>& regions) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, base::BindOnce(&RootWindowViews::OnSetDraggableRegions,
                                       this, regions));
    return;
  }
  if (window_)
    window_->SetDraggableRegions(regions);
}

// The answer is needed at once, so this cannot re-post itself and must be called on the UI thread.
// Without a window it returns false.
bool RootWindowViews::OnSetFocus(cef_focus_source_t source) {
  REQUIRE_UI_THREAD();
  return window_ && window_->OnSetFocus(source);
}

void RootWindowViews::OnTakeFocus(bool next) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                base::BindOnce(&RootWindowViews::OnTakeFocus, this, next));
    return;
  }
  if (window_)
    window_->TakeFocus(next);
}

// The model has to be changed during the call, before the menu is shown, so this too requires the
// UI thread instead of posting.
void RootWindowViews::OnBeforeContextMenu(CefRefPtr<CefMenuModel> model) {
  REQUIRE_UI_THREAD();
  if (window_)
    window_->OnBeforeContextMenu(model);
}

bool RootWindowViews::WithControls() {
  REQUIRE_UI_THREAD();
  return config_->with_controls;
}

bool RootWindowViews::InitiallyHidden() {
  REQUIRE_UI_THREAD();
  return config_->initially_hidden;
}

CefRefPtr<CefWindow> RootWindowViews::GetParentWindow() {
  REQUIRE_UI_THREAD();
  // No window parenting on this platform.
  return nullptr;
}

CefRect RootWindowViews::GetInitialBounds() {
  REQUIRE_UI_THREAD();
  // Missing values become 0. A popup that set only width 800 and height 600 gives (0, 0, 800,
  // 600).
  return CefRect(initial_x_.value_or(0), initial_y_.value_or(0),
                 initial_width_.value_or(0), initial_height_.value_or(0));
}

cef_show_state_t RootWindowViews::GetInitialShowState() {
  REQUIRE_UI_THREAD();
  return CEF_SHOW_STATE_NORMAL;
}

CefRefPtr<ImageCache> RootWindowViews::GetImageCache() {
  REQUIRE_UI_THREAD();
  return image_cache_;
}

void RootWindowViews::SetImageCache(CefRefPtr<ImageCache> image_cache) {
  REQUIRE_UI_THREAD();
  image_cache_ = image_cache;
}

void RootWindowViews::OnViewsWindowCreated(CefRefPtr<ViewsWindow> window) {
  REQUIRE_UI_THREAD();
  // Set first, so that addresses reported from here on go straight to the window rather than into
  // pending_address_.
  window_ = window;
  window_->SetAlwaysOnTop(config_->always_on_top);
  window_created_ = true;
  window_->SetWindowAppIcon();
  // After the window has added its title bar and shown itself.
  if (pending_address_) {
    CefPostTask(TID_UI,
                base::BindOnce(&RootWindowViews::ApplyPendingAddress, this));
  }
}

void RootWindowViews::OnViewsWindowDestroyed(CefRefPtr<ViewsWindow> window) {
  REQUIRE_UI_THREAD();
  // Cleared at once so that relays stop using the window, while the destroyed mark is posted. The
  // final notice, which may release this object, thus never runs inside the window's own callback.
  window_ = nullptr;
  CefPostTask(TID_UI,
              base::BindOnce(&RootWindowViews::MarkWindowDestroyed, this));
}

void RootWindowViews::MarkWindowDestroyed() {
  REQUIRE_UI_THREAD();
  window_destroyed_ = true;
  NotifyDestroyedIfDone();
}

void RootWindowViews::NotifyDestroyedIfDone() {
  REQUIRE_UI_THREAD();
  // Called after each half ends; the first call returns here and the second goes on.
  if (!window_destroyed_ || !browser_destroyed_)
    return;
  // The delegate may drop the last reference to this object while handling the notice, yet config_
  // is still read afterwards.
  CefRefPtr<RootWindow> keep(this);
  if (delegate_)
    delegate_->OnRootWindowDestroyed(this);
  if (config_->close_callback)
    std::move(config_->close_callback).Run();
}

void RootWindowViews::OnViewsWindowActivated(CefRefPtr<ViewsWindow> window) {
  REQUIRE_UI_THREAD();
  // The delegate is told from a fresh task, after the window's activation call has returned, and
  // is tested inside that task because it may be gone by then.
  CefPostTask(TID_UI, base::BindOnce(
                          [](RootWindowViews* self) {
                            if (self->delegate_)
                              self->delegate_->OnRootWindowActivated(self);
                          },
                          this));
}

// Called on the opener to find the popup's own root window through the client that InitAsPopup
// handed out. The cast relies on the handler's delegate being a RootWindowViews, as
// CreateClientHandler sets it. A foreign client, or a handler already detached, gives null.
base::WeakPtr<ViewsWindow::Delegate> RootWindowViews::GetDelegateForPopup(
    CefRefPtr<CefClient> client) {
  REQUIRE_UI_THREAD();
  CefRefPtr<ClientHandlerStd> handler = ClientHandlerStd::GetForClient(client);
  if (!handler)
    return nullptr;
  auto* popup = static_cast<RootWindowViews*>(handler->delegate());
  if (!popup)
    return nullptr;
  // The popup shares its opener's image cache, and receives it before its window can ask for it
  // through the returned delegate.
  popup->SetImageCache(GetImageCache());
  return popup->weak_factory_.GetWeakPtr();
}

void RootWindowViews::OnTest(int test_id) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                base::BindOnce(&RootWindowViews::OnTest, this, test_id));
    return;
  }
  // Tested only after the hop to the UI thread, since a weak pointer must be checked on the thread
  // where its target is invalidated.
  if (delegate_)
    delegate_->OnTest(this, test_id);
}

void RootWindowViews::OnExit() {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, base::BindOnce(&RootWindowViews::OnExit, this));
    return;
  }
  if (delegate_)
    delegate_->OnExit(this);
}

}  // namespace client
