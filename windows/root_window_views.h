// The root window of this client: its top-level window and browser view are
// made by a ViewsWindow. It glues the root window manager (its delegate),
// the browser's client handler (for which it is the ClientHandler::Delegate)
// and the ViewsWindow (for which it is the ViewsWindow::Delegate), and counts
// as destroyed only once both its window and its browser are gone.
//
// Threading: the UI thread. The operations that touch the window (Show,
// Hide, SetBounds, Close, the title bar and the ClientHandler::Delegate
// relays that the handler may call elsewhere) re-post themselves there when
// called on another thread.
#ifndef WINDOWS_ROOT_WINDOW_VIEWS_H_
#define WINDOWS_ROOT_WINDOW_VIEWS_H_

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "handler/client_handler.h"
#include "handler/root_window.h"
#include "include/base/thread_checks.h"
#include "windows/views_window.h"

namespace client {

class ClientHandlerStd;

class RootWindowViews : public RootWindow,
                        public ClientHandler::Delegate,
                        public ViewsWindow::Delegate {
 public:
  explicit RootWindowViews(bool use_alloy_style);
  RootWindowViews(const RootWindowViews&) = delete;
  RootWindowViews& operator=(const RootWindowViews&) = delete;

  // RootWindow:
  bool IsViewsHosted() const override { return true; }
  void Init(base::WeakPtr<RootWindow::Delegate> delegate,
            std::unique_ptr<RootWindowConfig> config,
            const CefBrowserSettings& settings) override;
  void InitAsPopup(base::WeakPtr<RootWindow::Delegate> delegate,
                   bool with_controls,
                   bool with_osr,
                   const CefPopupFeatures& popupFeatures,
                   CefWindowInfo& windowInfo,
                   CefRefPtr<CefClient>& client,
                   CefBrowserSettings& settings) override;
  void Show(cef_show_state_t mode) override;
  void Hide() override;
  void SetBounds(int x,
                 int y,
                 size_t width,
                 size_t height,
                 bool content_bounds) override;
  bool DefaultToContentBounds() const override { return false; }
  void Close(bool force) override;
  void SetDeviceScaleFactor(float device_scale_factor) override {}
  std::optional<float> GetDeviceScaleFactor() const override {
    return std::nullopt;
  }
  CefRefPtr<CefBrowser> GetBrowser() const override;
  void* GetWindowHandle() const override;
  bool WithWindowlessRendering() const override { return false; }
  CefRefPtr<ClientHandler> GetClientHandler() const override;
  void ShowLeaveClassroomButton(bool show,
                                const std::string& class_name) override;
  void ShowCefTitleBar(bool show) override;
  void SetDrag(bool enable) override;
  void ChangeTitleBarColor(int background, int font) override;
  void UpdateResizeStrategy() override;

  // ClientHandler::Delegate:
  bool UseViews() const override { return true; }
  bool UseAlloyStyle() const override { return use_alloy_style_; }
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBrowserClosing(CefRefPtr<CefBrowser> browser) override {}
  void OnBrowserClosed(CefRefPtr<CefBrowser> browser) override;
  void OnSetAddress(const std::string& url) override;
  void OnSetTitle(const std::string& title) override {}
  void OnSetFavicon(CefRefPtr<CefImage> image) override;
  void OnSetFullscreen(bool fullscreen) override;
  void OnAutoResize(const CefSize& new_size) override;
  void OnContentsBounds(const CefRect& new_bounds) override;
  void OnSetLoadingState(bool isLoading,
                         bool canGoBack,
                         bool canGoForward) override;
  void OnSetDraggableRegions(
      const std::vector<CefDraggableRegion>& regions) override;
  bool OnSetFocus(cef_focus_source_t source) override;
  void OnTakeFocus(bool next) override;
  void OnBeforeContextMenu(CefRefPtr<CefMenuModel> model) override;

  // ViewsWindow::Delegate:
  bool WithControls() override;
  bool InitiallyHidden() override;
  CefRefPtr<CefWindow> GetParentWindow() override;
  CefRect GetInitialBounds() override;
  cef_show_state_t GetInitialShowState() override;
  CefRefPtr<ImageCache> GetImageCache() override;
  void OnViewsWindowCreated(CefRefPtr<ViewsWindow> window) override;
  void OnViewsWindowClosing(CefRefPtr<ViewsWindow> window) override {}
  void OnViewsWindowDestroyed(CefRefPtr<ViewsWindow> window) override;
  void OnViewsWindowActivated(CefRefPtr<ViewsWindow> window) override;
  base::WeakPtr<ViewsWindow::Delegate> GetDelegateForPopup(
      CefRefPtr<CefClient> client) override;
  void OnTest(int test_id) override;
  void OnExit() override;

  CefRefPtr<ViewsWindow> views_window() const {
    REQUIRE_UI_THREAD();
    return window_;
  }

 private:
  ~RootWindowViews() override;

  void CreateClientHandler(const std::string& url);
  void CreateViewsWindow(const CefBrowserSettings& settings,
                         RequestContext request_context);
  void MarkWindowDestroyed();
  // Once both the window and the browser are gone.
  void NotifyDestroyedIfDone();
  void SetImageCache(CefRefPtr<ImageCache> image_cache);
  void ApplyPendingAddress();

  std::unique_ptr<RootWindowConfig> config_;
  CefRefPtr<ClientHandlerStd> client_handler_;
  CefRefPtr<CefBrowser> browser_;
  std::optional<int> initial_x_;
  std::optional<int> initial_y_;
  std::optional<int> initial_width_;
  std::optional<int> initial_height_;
  bool initialized_ = false;
  bool window_destroyed_ = false;
  bool browser_destroyed_ = false;
  CefRefPtr<ViewsWindow> window_;
  CefRefPtr<ImageCache> image_cache_;
  // An address reported while the views window did not exist yet.
  std::optional<std::string> pending_address_;
  // Last: the views window's calls end with this object.
  base::WeakPtrFactory<RootWindowViews> weak_factory_{this};
};

}  // namespace client

#endif  // WINDOWS_ROOT_WINDOW_VIEWS_H_
