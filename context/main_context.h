// The process-wide context of the browser process: the command line, the
// start URL, the global window style, the browser layer's settings, the root
// window manager and the shared classroom state.
//
// Constructing the (only) implementation registers it as the instance that
// Get() returns; destroying it clears the registration.
//
// Threading: built and destroyed on the main thread; GetRootWindowManager
// (and GetRootWindowManagerIfAny) there too. The window operations
// (SetEnterClassRoom, ShowDevTools, ShowCefTitleBar, SetDrag,
// ChangeTitleBarColor, SetSecurityLock's resize update) run on the main
// thread; called elsewhere they post themselves there and return, and the
// posted part is dropped if the context is gone by then. The flags, the
// strings and the native window handle may be read and written from any
// thread.
#ifndef CONTEXT_MAIN_CONTEXT_H_
#define CONTEXT_MAIN_CONTEXT_H_

#include <string>

#include "context/osr_renderer_settings.h"
#include "include/cef_app.h"
#include "include/cef_browser.h"
#include "include/cef_command_line.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

namespace client {

namespace browser::tavri {
class TavriCookieManager;
}  // namespace browser::tavri

class RootWindowManager;

class MainContext {
 public:
  MainContext(const MainContext&) = delete;
  MainContext& operator=(const MainContext&) = delete;

  // The registered context, or null outside its life.
  static MainContext* Get();
  // The registered context's root window manager; null outside its life.
  // Main thread.
  static RootWindowManager* GetRootWindowManagerIfAny();

  virtual CefRefPtr<CefCommandLine> GetCommandLine() = 0;
  // The working directory + "console.log".
  virtual std::string GetConsoleLogPath() = 0;
  // Always empty: downloads ask the user for their place.
  virtual std::string GetDownloadPath(const std::string& file_name) = 0;
  // The current directory + "/", or empty when it cannot be read.
  virtual std::string GetAppWorkingDirectory() = 0;
  virtual std::string GetMainURL() = 0;
  // ARGB; 0 for the default.
  virtual cef_color_t GetBackgroundColor() = 0;
  virtual bool UseViewsGlobal() = 0;
  virtual bool UseAlloyStyleGlobal() = 0;
  virtual bool TouchEventsEnabled() = 0;
  virtual bool UseDefaultPopup() = 0;
  virtual void PopulateSettings(CefSettings* settings) = 0;
  virtual void PopulateBrowserSettings(CefBrowserSettings* settings) = 0;
  virtual void PopulateOsrSettings(OsrRendererSettings* settings) = 0;
  // Null before Initialize and after Shutdown. Main thread.
  virtual RootWindowManager* GetRootWindowManager() = 0;
  virtual bool HideFrame() = 0;
  virtual bool HideOverlays() = 0;
  virtual bool IsTest() = 0;
  // The first handle stored wins; the bar height and the scale factor are
  // always replaced.
  virtual void SetNativeWindowHandle(void* handle,
                                     int bar_height,
                                     float display_scale_factor) = 0;
  // The X11 window id of the active root window (else of the stored
  // handle) as a signed decimal string, "0" while there is no such window
  // on screen, with the stored bar height and scale factor. The active
  // window's handle is the one the main thread last reported.
  virtual std::string GetNativeWindowHandle(int& bar_height,
                                            std::string& tablet_server_name,
                                            float& display_scale_factor) = 0;
  virtual void* GetNativeWindowHandle() = 0;
  virtual void SetEnterClassRoom(bool entered,
                                 const CefString& frame_identifier,
                                 const std::string& class_name) = 0;
  virtual bool IsInClassRoom(CefString& frame_identifier) = 0;
  // Milliseconds.
  virtual int FirstLoadTimeout() = 0;
  virtual void SetUserNumber(const std::string& user_number) = 0;
  virtual std::string GetUserNumber() = 0;
  virtual void SetUserRole(int role) = 0;
  virtual int GetUserRole() = 0;
  virtual void SetLoadingUrl(const std::string& url) = 0;
  virtual std::string GetLoadingUrl() = 0;
  virtual void SetLoginUrl(const std::string& url) = 0;
  virtual std::string GetLoginUrl() = 0;
  virtual void ShowDevTools() = 0;
  // May be null.
  virtual CefRefPtr<browser::tavri::TavriCookieManager> GetCookieMgr() = 0;
  // True only when both limits are non-zero.
  virtual bool GetLimiteWindowSize(int& width, int& height) = 0;
  virtual std::string GetCommandlineStr() = 0;
  virtual void SetDownloadingSM(bool downloading) = 0;
  virtual bool DownloadingSM() = 0;
  virtual void SetSecurityLock(bool lock) = 0;
  virtual bool GetSecurityLock() = 0;
  virtual std::string GetLoginToken() = 0;
  virtual void ShowCefTitleBar(bool show) = 0;
  virtual void SetDrag(bool enable) = 0;
  virtual void SetCaptureAudio(bool capture) = 0;
  virtual bool CaptureAudio() = 0;
  virtual void ChangeTitleBarColor(int background_color, int font_color) = 0;

  virtual ~MainContext();

 protected:
  MainContext();
};

}  // namespace client

#endif  // CONTEXT_MAIN_CONTEXT_H_
