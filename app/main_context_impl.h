// The main context of the browser process (see MainContext).
//
// Threading: as MainContext. Construction, Initialize and Shutdown run on the
// main thread.
#ifndef APP_MAIN_CONTEXT_IMPL_H_
#define APP_MAIN_CONTEXT_IMPL_H_

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "bridge/tavri_cookie_manager.h"
#include "context/main_context.h"
#include "include/base/cef_weak_ptr.h"

namespace client {

class RootWindow;

class MainContextImpl : public MainContext {
 public:
  // |service_reachable| only chooses the default start URL.
  MainContextImpl(CefRefPtr<CefCommandLine> command_line,
                  bool terminate_when_all_windows_closed,
                  bool service_reachable);
  MainContextImpl(const MainContextImpl&) = delete;
  MainContextImpl& operator=(const MainContextImpl&) = delete;
  ~MainContextImpl() override;

  // Starts the browser layer; on success creates the root window manager and
  // takes |cookie_manager|'s URL (from the launch arguments) as the main URL
  // when it has one.
  bool Initialize(const CefMainArgs& args,
                  const CefSettings& settings,
                  CefRefPtr<CefApp> application,
                  void* windows_sandbox_info,
                  CefRefPtr<browser::tavri::TavriCookieManager> cookie_manager);
  // Destroys the root window manager, then stops the browser layer.
  void Shutdown();

  CefRefPtr<CefCommandLine> GetCommandLine() override;
  std::string GetConsoleLogPath() override;
  std::string GetDownloadPath(const std::string& file_name) override;
  std::string GetAppWorkingDirectory() override;
  std::string GetMainURL() override;
  cef_color_t GetBackgroundColor() override;
  bool UseViewsGlobal() override;
  bool UseAlloyStyleGlobal() override;
  bool TouchEventsEnabled() override;
  bool UseDefaultPopup() override;
  void PopulateSettings(CefSettings* settings) override;
  void PopulateBrowserSettings(CefBrowserSettings* settings) override;
  void PopulateOsrSettings(OsrRendererSettings* settings) override;
  RootWindowManager* GetRootWindowManager() override;
  bool HideFrame() override;
  bool HideOverlays() override;
  bool IsTest() override;
  void SetNativeWindowHandle(void* handle,
                             int bar_height,
                             float display_scale_factor) override;
  std::string GetNativeWindowHandle(int& bar_height,
                                    std::string& tablet_server_name,
                                    float& display_scale_factor) override;
  void* GetNativeWindowHandle() override;
  void SetEnterClassRoom(bool entered,
                         const CefString& frame_identifier,
                         const std::string& class_name) override;
  bool IsInClassRoom(CefString& frame_identifier) override;
  int FirstLoadTimeout() override;
  void SetUserNumber(const std::string& user_number) override;
  std::string GetUserNumber() override;
  void SetUserRole(int role) override;
  int GetUserRole() override;
  void SetLoadingUrl(const std::string& url) override;
  std::string GetLoadingUrl() override;
  void SetLoginUrl(const std::string& url) override;
  std::string GetLoginUrl() override;
  void ShowDevTools() override;
  CefRefPtr<browser::tavri::TavriCookieManager> GetCookieMgr() override;
  bool GetLimiteWindowSize(int& width, int& height) override;
  std::string GetCommandlineStr() override;
  void SetDownloadingSM(bool downloading) override;
  bool DownloadingSM() override;
  void SetSecurityLock(bool lock) override;
  bool GetSecurityLock() override;
  std::string GetLoginToken() override;
  void ShowCefTitleBar(bool show) override;
  void SetDrag(bool enable) override;
  void SetCaptureAudio(bool capture) override;
  bool CaptureAudio() override;
  void ChangeTitleBarColor(int background_color, int font_color) override;

 private:
  void ChooseDefaultMainURL(bool service_reachable);
  void ReadRenderingSwitches();
  void ReadStyleSwitches();
  void ReadBackgroundColor();
  void ReadLimits();
  // Null without a manager or an active window; the caller's reference keeps
  // the window alive for the call. Main thread.
  CefRefPtr<RootWindow> ActiveRootWindow();
  // The manager's report of the active root window, kept for the readers on
  // other threads.
  void OnActiveWindowHandle(bool has_active_window, void* handle);
  // Applies the security lock to the active root window's resize rules.
  void UpdateResizeStrategy();

  CefRefPtr<CefCommandLine> command_line_;
  const bool terminate_when_all_windows_closed_;
  bool initialized_ = false;
  bool shutdown_ = false;

  cef_color_t background_color_ = 0;
  cef_color_t browser_background_color_ = 0;
  bool windowless_rendering_ = false;
  int windowless_frame_rate_ = 0;
  bool transparent_painting_ = false;
  bool shared_texture_enabled_ = false;
  bool external_begin_frame_enabled_ = false;
  bool use_views_ = false;
  bool use_alloy_style_ = false;
  bool hide_frame_ = false;
  bool hide_overlays_ = false;
  bool is_test_ = false;
  int first_load_timeout_ = 30000;
  int limit_width_ = 0;
  int limit_height_ = 0;

  std::unique_ptr<RootWindowManager> root_window_manager_;
  CefRefPtr<browser::tavri::TavriCookieManager> cookie_manager_;

  // Guards the strings and the window-handle state below, which the bridge's
  // task thread and the main thread both touch.
  std::mutex mutex_;
  std::string main_url_;
  std::string user_number_;
  std::string loading_url_;
  std::string login_url_;
  std::string login_token_;
  void* native_window_handle_ = nullptr;
  int bar_height_ = 0;
  float display_scale_factor_ = 1.0f;
  // The active root window's handle as the main thread last reported it.
  bool has_active_window_ = false;
  void* active_window_handle_ = nullptr;
  bool in_classroom_ = false;
  CefString classroom_frame_identifier_;
  int user_role_ = -1;

  std::atomic<bool> downloading_sm_{false};
  std::atomic<bool> security_lock_{false};
  std::atomic<bool> capture_audio_{false};

  // Last: the window operations posted to the main thread end with the
  // context.
  base::WeakPtrFactory<MainContextImpl> weak_factory_{this};
};

}  // namespace client

#endif  // APP_MAIN_CONTEXT_IMPL_H_
