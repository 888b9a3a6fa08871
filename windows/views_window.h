// One top-level window built with the views framework: a frameless window
// whose content is a column of the client's own title bar (close, minimise
// and maximise buttons, a centre label, a service label) and the browser
// view. It decides what a close request does (a running class is left by the
// page first), changes its layout as the page moves between the login page
// and the rest, and shows an error page when the first page never arrives.
//
// Threading: UI thread only, for every operation and callback.
#ifndef WINDOWS_VIEWS_WINDOW_H_
#define WINDOWS_VIEWS_WINDOW_H_

#include <optional>
#include <string>
#include <vector>

#include "handler/root_window.h"
#include "include/base/cef_weak_ptr.h"
#include "include/base/thread_checks.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_command_line.h"
#include "include/cef_focus_handler.h"
#include "include/cef_image.h"
#include "include/cef_menu_model.h"
#include "include/cef_types_geometry.h"
#include "include/views/cef_box_layout.h"
#include "include/views/cef_browser_view.h"
#include "include/views/cef_browser_view_delegate.h"
#include "include/views/cef_button_delegate.h"
#include "include/views/cef_label_button.h"
#include "include/views/cef_panel.h"
#include "include/views/cef_window.h"
#include "include/views/cef_window_delegate.h"

namespace client {

class ImageCache;

// Process-wide title bar colours (0xAARRGGBB) and font.
extern cef_color_t kTitleBarColor;
extern cef_color_t kTitleBarFontColor;
inline constexpr char kFontList[] = "Arial, 12px";

// View identifiers of the window.
enum ViewsWindowViewId {
  ID_WINDOW = 1,
  ID_BROWSER_VIEW = 2,
  ID_SERVICE_LABEL = 5,
  ID_MIN_BUTTON = 6,
  ID_MAX_BUTTON = 7,
  ID_CLOSE_BUTTON = 8,
  ID_CENTER_LABEL = 9,
  ID_BACK_BUTTON = 11,
  ID_FORWARD_BUTTON = 12,
  ID_STOP_BUTTON = 13,
  ID_RELOAD_BUTTON = 14,
  ID_URL_TEXTFIELD = 15,
};

class ViewsWindow : public CefBrowserViewDelegate,
                    public CefButtonDelegate,
                    public CefWindowDelegate {
 public:
  // Implemented by the root window that owns this window.
  class Delegate {
   public:
    virtual bool UseAlloyStyle() const = 0;
    virtual bool WithControls() = 0;
    virtual bool InitiallyHidden() = 0;
    virtual CefRefPtr<CefWindow> GetParentWindow() = 0;
    // Empty for the main window; the popup features' values for a popup.
    virtual CefRect GetInitialBounds() = 0;
    virtual cef_show_state_t GetInitialShowState() = 0;
    virtual CefRefPtr<ImageCache> GetImageCache() = 0;
    virtual void OnViewsWindowCreated(CefRefPtr<ViewsWindow> window) = 0;
    virtual void OnViewsWindowClosing(CefRefPtr<ViewsWindow> window) = 0;
    virtual void OnViewsWindowDestroyed(CefRefPtr<ViewsWindow> window) = 0;
    virtual void OnViewsWindowActivated(CefRefPtr<ViewsWindow> window) = 0;
    // The delegate for the window of a popup whose browser uses |client|;
    // null when no root window stands behind it.
    virtual base::WeakPtr<Delegate> GetDelegateForPopup(
        CefRefPtr<CefClient> client) = 0;
    virtual void OnTest(int test_id) = 0;
    virtual void OnExit() = 0;

   protected:
    virtual ~Delegate() = default;
  };

  // Creates the browser view and its top-level window, and arms the
  // first-load timeout. |cookie_manager| is set for the main window only.
  // |delegate| may go before the window (at shutdown); the window then
  // reports to no one.
  static CefRefPtr<ViewsWindow> Create(
      WindowType type,
      base::WeakPtr<Delegate> delegate,
      CefRefPtr<CefClient> client,
      const CefString& url,
      const CefBrowserSettings& settings,
      RequestContext request_context,
      CefRefPtr<CefCommandLine> command_line,
      CefRefPtr<browser::tavri::TavriCookieManager> cookie_manager);

  // Used by the root window.
  void Show();
  void Hide();
  void Minimize();
  void Maximize();
  void SetBounds(const CefRect& bounds);
  void SetBrowserSize(const CefSize& size,
                      bool has_position,
                      const CefPoint& position);
  // Decides what a close request does; |force| has no effect.
  void Close(bool force);
  void SetAddress(const std::string& url);
  void SetFavicon(CefRefPtr<CefImage> image);
  void SetFullscreen(bool fullscreen);
  void SetAlwaysOnTop(bool on_top);
  void SetLoadingState(bool isLoading, bool canGoBack, bool canGoForward);
  void SetDraggableRegions(const std::vector<CefDraggableRegion>& regions);
  bool OnSetFocus(cef_focus_source_t source);
  void TakeFocus(bool next);
  void OnBeforeContextMenu(CefRefPtr<CefMenuModel> model);
  void ShowLeaveClassroomButton(bool show, const std::string& class_name);
  void ShowCefTitleBar(bool show);
  void SetDrag(bool enable);
  void ChangeTitleBarColor(int background, int font);
  void UpdateResizeStrategy();
  void SetWindowAppIcon();
  // The delayed task armed by Create: the error page when no main-frame
  // address has been reported by then.
  void FirstLoadTimeout();

  CefRefPtr<CefWindow> window() const {
    REQUIRE_UI_THREAD();
    return window_;
  }
  CefRefPtr<CefBrowserView> browser_view() const {
    REQUIRE_UI_THREAD();
    return browser_view_;
  }
  const std::string& address() const {
    REQUIRE_UI_THREAD();
    return address_;
  }

  // CefBrowserViewDelegate:
  CefRefPtr<CefBrowserViewDelegate> GetDelegateForPopupBrowserView(
      CefRefPtr<CefBrowserView> browser_view,
      const CefBrowserSettings& settings,
      CefRefPtr<CefClient> client,
      bool is_devtools) override;
  bool OnPopupBrowserViewCreated(CefRefPtr<CefBrowserView> browser_view,
                                 CefRefPtr<CefBrowserView> popup_browser_view,
                                 bool is_devtools) override;
  cef_chrome_toolbar_type_t GetChromeToolbarType(
      CefRefPtr<CefBrowserView> browser_view) override;
  cef_runtime_style_t GetBrowserRuntimeStyle() override;

  // CefButtonDelegate:
  void OnButtonPressed(CefRefPtr<CefButton> button) override;

  // CefWindowDelegate:
  void OnWindowCreated(CefRefPtr<CefWindow> window) override;
  void OnWindowClosing(CefRefPtr<CefWindow> window) override;
  void OnWindowDestroyed(CefRefPtr<CefWindow> window) override;
  void OnWindowActivationChanged(CefRefPtr<CefWindow> window,
                                 bool active) override;
  void OnWindowBoundsChanged(CefRefPtr<CefWindow> window,
                             const CefRect& new_bounds) override;
  void OnWindowFullscreenTransition(CefRefPtr<CefWindow> window,
                                    bool is_completed) override;
  CefRefPtr<CefWindow> GetParentWindow(CefRefPtr<CefWindow> window,
                                       bool* is_menu,
                                       bool* can_activate_menu) override;
  bool IsWindowModalDialog(CefRefPtr<CefWindow> window) override;
  CefRect GetInitialBounds(CefRefPtr<CefWindow> window) override;
  cef_show_state_t GetInitialShowState(CefRefPtr<CefWindow> window) override;
  bool IsFrameless(CefRefPtr<CefWindow> window) override;
  bool WithStandardWindowButtons(CefRefPtr<CefWindow> window) override;
  bool GetTitlebarHeight(CefRefPtr<CefWindow> window,
                         float* titlebar_height) override;
  bool CanResize(CefRefPtr<CefWindow> window) override;
  bool CanMaximize(CefRefPtr<CefWindow> window) override;
  bool CanMinimize(CefRefPtr<CefWindow> window) override;
  bool CanClose(CefRefPtr<CefWindow> window) override;
  cef_runtime_style_t GetWindowRuntimeStyle() override;

  // CefViewDelegate:
  CefSize GetPreferredSize(CefRefPtr<CefView> view) override;
  CefSize GetMinimumSize(CefRefPtr<CefView> view) override;
  CefSize GetMaximumSize(CefRefPtr<CefView> view) override;
  void OnWindowChanged(CefRefPtr<CefView> view, bool added) override;
  void OnLayoutChanged(CefRefPtr<CefView> view,
                       const CefRect& new_bounds) override;
  void OnThemeChanged(CefRefPtr<CefView> view) override;

 private:
  ViewsWindow(WindowType type,
              base::WeakPtr<Delegate> delegate,
              CefRefPtr<CefCommandLine> command_line);
  ~ViewsWindow() override;

  void SetBrowserView(CefRefPtr<CefBrowserView> browser_view);
  void SetCookieManager(
      CefRefPtr<browser::tavri::TavriCookieManager> cookie_manager);
  CefRefPtr<CefBrowser> GetBrowser() const;

  // Title bar.
  void AddTitleBar();
  void AddControls();
  CefRefPtr<CefLabelButton> CreateTitleBarButton(int id,
                                                 CefRefPtr<CefImage> image,
                                                 CefRefPtr<CefImage> hover,
                                                 bool visible,
                                                 const std::string& text);
  CefRefPtr<CefLabelButton> CreateBrowseButton(const std::string& text, int id);
  CefRefPtr<CefImage> LoadImage(const std::string& name) const;
  float DisplayScaleFactor() const;
  CefRect TitleBarDragRect() const;
  void ApplyTitleBarDragRegion();
  void ClearDraggableRegions();
  void ColorTitleBar();
  void PlaceTitleBarLabels(const CefRect& bounds);
  void ReportBarHeight();
  void SetMinimizeEnabled(bool enabled);
  void SetTitleBarButtonsVisible(bool visible);

  // Close and layout flows.
  void CloseDuringClass(CefRefPtr<CefBrowser> browser,
                        const CefString& classroom_frame_id);
  void ApplyLoginLayout();
  void PlaceLoginWindow();
  // Places the login box again until the window has its bounds.
  void KeepLoginBounds(const CefRect& bounds);
  void ApplyPageLayout(const std::string& url);

  const WindowType type_;
  const base::WeakPtr<Delegate> delegate_;
  // The delegate's style, fixed for the window's life.
  const bool use_alloy_style_;
  CefRefPtr<CefCommandLine> command_line_;
  CefRefPtr<CefBrowserView> browser_view_;
  CefRefPtr<CefWindow> window_;
  CefRefPtr<browser::tavri::TavriCookieManager> cookie_manager_;

  bool frameless_ = false;
  bool with_controls_ = false;
  bool with_standard_buttons_ = false;
  bool hide_on_close_ = false;
  bool use_window_modal_dialog_ = false;
  bool hide_after_fullscreen_ = false;

  CefRefPtr<CefPanel> title_bar_;
  std::vector<CefRefPtr<CefLabelButton>> title_bar_buttons_;
  CefRefPtr<CefLabelButton> center_label_;
  CefRefPtr<CefLabelButton> service_label_;
  CefRefPtr<CefPanel> toolbar_;
  std::string version_text_;
  bool title_bar_added_ = false;
  bool title_bar_shown_ = true;

  bool login_page_shown_ = false;
  // The login box's bounds while the window has not reached them.
  std::optional<CefRect> login_bounds_;
  int login_bounds_attempts_ = 0;
  bool first_address_pending_ = true;
  std::string address_;

  std::optional<CefSize> minimum_window_size_;
  std::optional<CefRect> last_normal_bounds_;
  CefRect window_screen_bounds_;
  float display_scale_factor_ = 0;
  std::vector<CefDraggableRegion> last_regions_;

  IMPLEMENT_REFCOUNTING(ViewsWindow);
};

}  // namespace client

#endif  // WINDOWS_VIEWS_WINDOW_H_
