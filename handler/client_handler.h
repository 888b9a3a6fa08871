// The client of the browsers of the client's own windows: life span and the
// popup rule, the relay of display, focus and loading events to the window
// that owns the browser (through ClientHandler::Delegate), load errors, and
// the hooks of renderer termination, audio, menus, downloads, dialogs,
// certificates and authentication. The definitions are split by concern:
// client_handler.cc (core), client_handler_renderer.cc,
// client_handler_menus.cc, client_handler_downloads.cc and
// client_handler_security.cc.
//
// Threading: CEF callbacks on the UI thread, except the audio stream
// callbacks after GetAudioParameters, which run on the stream's audio
// thread (cef_audio_handler.h). The Notify* operations may be
// called from any thread: off the main thread they re-post themselves to
// the main message loop; delegate calls happen on the main thread only.
#ifndef HANDLER_CLIENT_HANDLER_H_
#define HANDLER_CLIENT_HANDLER_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "handler/base_client_handler.h"
#include "handler/render_crash_policy.h"
#include "include/cef_image.h"
#include "include/cef_menu_model.h"
#include "include/cef_types_geometry.h"

namespace client {

class ClientHandler : public BaseClientHandler,
                      public CefAudioHandler,
                      public CefCommandHandler,
                      public CefContextMenuHandler,
                      public CefDialogHandler,
                      public CefDisplayHandler,
                      public CefDownloadHandler,
                      public CefPermissionHandler {
 public:
  // The window that owns the browser. Called on the main thread.
  class Delegate {
   public:
    virtual bool UseViews() const = 0;
    virtual bool UseAlloyStyle() const = 0;
    virtual void OnBrowserCreated(CefRefPtr<CefBrowser> browser) = 0;
    virtual void OnBrowserClosing(CefRefPtr<CefBrowser> browser) = 0;
    virtual void OnBrowserClosed(CefRefPtr<CefBrowser> browser) = 0;
    virtual void OnSetAddress(const std::string& url) = 0;
    virtual void OnSetTitle(const std::string& title) = 0;
    virtual void OnSetFavicon(CefRefPtr<CefImage> image) = 0;
    virtual void OnSetFullscreen(bool fullscreen) = 0;
    virtual void OnAutoResize(const CefSize& new_size) = 0;
    virtual void OnContentsBounds(const CefRect& new_bounds) = 0;
    virtual void OnSetLoadingState(bool isLoading,
                                   bool canGoBack,
                                   bool canGoForward) = 0;
    virtual void OnSetDraggableRegions(
        const std::vector<CefDraggableRegion>& regions) = 0;
    // True cancels the focus change.
    virtual bool OnSetFocus(cef_focus_source_t source) = 0;
    virtual void OnTakeFocus(bool next) = 0;
    virtual void OnBeforeContextMenu(CefRefPtr<CefMenuModel> model) = 0;
    virtual bool GetRootWindowScreenRect(CefRect& rect) { return false; }

   protected:
    virtual ~Delegate() = default;
  };

  // |delegate| is not owned and may be null.
  ClientHandler(Delegate* delegate,
                bool is_osr,
                bool with_controls,
                const std::string& startup_url);

  // Forgets the delegate; later notifications are dropped. Main thread.
  void DetachDelegate();

  // Opens the inspector for |browser|; re-posts itself to TID_UI.
  void ShowDevTools(CefRefPtr<CefBrowser> browser,
                    const CefPoint& inspect_element_at);
  // Opens a window that describes the connection of |browser|'s visible
  // page; nothing for a page that came over no connection. UI thread.
  void ShowSSLInformation(CefRefPtr<CefBrowser> browser);
  // Network emulation of |browser|'s pages. UI thread.
  void SetOfflineState(CefRefPtr<CefBrowser> browser, bool offline);
  // The delegate's answer; false without a delegate. UI thread.
  bool GetRootWindowScreenRect(CefRefPtr<CefBrowser> browser, CefRect& rect);

  // Relays to the delegate; any thread.
  void NotifyBrowserCreated(CefRefPtr<CefBrowser> browser);
  void NotifyBrowserClosing(CefRefPtr<CefBrowser> browser);
  void NotifyBrowserClosed(CefRefPtr<CefBrowser> browser);
  void NotifyAddress(const CefString& url);
  void NotifyTitle(const CefString& title);
  void NotifyFavicon(CefRefPtr<CefImage> image);
  void NotifyFullscreen(bool fullscreen);
  void NotifyAutoResize(const CefSize& new_size);
  void NotifyContentsBounds(const CefRect& new_bounds);
  void NotifyLoadingState(bool isLoading, bool canGoBack, bool canGoForward);
  void NotifyDraggableRegions(const std::vector<CefDraggableRegion>& regions);
  void NotifyTakeFocus(bool next);

  // Creates the window an inspector popup would live in; sets
  // |use_default_window| when none was made.
  void OnBeforeDevToolsPopup(CefRefPtr<CefBrowser> browser,
                             CefWindowInfo& windowInfo,
                             CefRefPtr<CefClient>& client,
                             CefBrowserSettings& settings,
                             CefRefPtr<CefDictionaryValue>& extra_info,
                             bool* use_default_window);

  // CefClient:
  CefRefPtr<CefAudioHandler> GetAudioHandler() override { return this; }
  CefRefPtr<CefCommandHandler> GetCommandHandler() override { return this; }
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override {
    return this;
  }
  CefRefPtr<CefDialogHandler> GetDialogHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }
  CefRefPtr<CefPermissionHandler> GetPermissionHandler() override {
    return this;
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  // CefAudioHandler:
  bool GetAudioParameters(CefRefPtr<CefBrowser> browser,
                          CefAudioParameters& params) override;
  void OnAudioStreamStarted(CefRefPtr<CefBrowser> browser,
                            const CefAudioParameters& params,
                            int channels) override;
  // Relays the packet to the main frame's renderer while the main context
  // captures audio.
  void OnAudioStreamPacket(CefRefPtr<CefBrowser> browser,
                           const float** data,
                           int frames,
                           int64_t pts) override;
  void OnAudioStreamStopped(CefRefPtr<CefBrowser> browser) override;
  void OnAudioStreamError(CefRefPtr<CefBrowser> browser,
                          const CefString& message) override;

  // CefCommandHandler: never called for the Alloy-style browsers this
  // platform hosts; the rules stand for Chrome-style ones.
  bool OnChromeCommand(CefRefPtr<CefBrowser> browser,
                       int command_id,
                       cef_window_open_disposition_t disposition) override;
  bool IsChromeAppMenuItemVisible(CefRefPtr<CefBrowser> browser,
                                  int command_id) override;
  bool IsChromePageActionIconVisible(
      cef_chrome_page_action_icon_type_t icon_type) override;
  bool IsChromeToolbarButtonVisible(
      cef_chrome_toolbar_button_type_t button_type) override;

  // CefContextMenuHandler:
  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params,
                           CefRefPtr<CefMenuModel> model) override;
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser,
                            CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params,
                            int command_id,
                            cef_event_flags_t event_flags) override;

  // CefDialogHandler: inputs whose first accept filter carries the client's
  // marker get the client's own chooser, opened on the main window.
  bool OnFileDialog(CefRefPtr<CefBrowser> browser,
                    cef_file_dialog_mode_t mode,
                    const CefString& title,
                    const CefString& default_file_path,
                    const std::vector<CefString>& accept_filters,
                    const std::vector<CefString>& accept_extensions,
                    const std::vector<CefString>& accept_descriptions,
                    CefRefPtr<CefFileDialogCallback> callback) override;

  // CefDisplayHandler:
  void OnAddressChange(CefRefPtr<CefBrowser> browser,
                       CefRefPtr<CefFrame> frame,
                       const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser,
                     const CefString& title) override;
  void OnFullscreenModeChange(CefRefPtr<CefBrowser> browser,
                              bool fullscreen) override;

  // CefDownloadHandler: every download asks for its place in a save dialog
  // that starts in the folder of the last completed one.
  bool CanDownload(CefRefPtr<CefBrowser> browser,
                   const CefString& url,
                   const CefString& request_method) override;
  bool OnBeforeDownload(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefDownloadItem> download_item,
                        const CefString& suggested_name,
                        CefRefPtr<CefBeforeDownloadCallback> callback) override;
  void OnDownloadUpdated(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefDownloadItem> download_item,
                         CefRefPtr<CefDownloadItemCallback> callback) override;

  // CefFocusHandler:
  void OnTakeFocus(CefRefPtr<CefBrowser> browser, bool next) override;
  bool OnSetFocus(CefRefPtr<CefBrowser> browser,
                  cef_focus_source_t source) override;

  // CefLifeSpanHandler:
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser,
                     CefRefPtr<CefFrame> frame,
                     int popup_id,
                     const CefString& target_url,
                     const CefString& target_frame_name,
                     cef_window_open_disposition_t target_disposition,
                     bool user_gesture,
                     const CefPopupFeatures& popupFeatures,
                     CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client,
                     CefBrowserSettings& settings,
                     CefRefPtr<CefDictionaryValue>& extra_info,
                     bool* no_javascript_access) override;
  void OnBeforePopupAborted(CefRefPtr<CefBrowser> browser,
                            int popup_id) override;
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefLoadHandler:
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser,
                            bool isLoading,
                            bool canGoBack,
                            bool canGoForward) override;
  // Asks whether the network answers off the UI thread (NetworkProbe) and
  // goes on with the answer on the UI thread, for the page that failed
  // only: nothing is shown when its browser has closed, its frame is gone
  // or a navigation has started since (the newer page stays).
  void OnLoadError(CefRefPtr<CefBrowser> browser,
                   CefRefPtr<CefFrame> frame,
                   cef_errorcode_t errorCode,
                   const CefString& errorText,
                   const CefString& failedUrl) override;

  // CefPermissionHandler: camera and microphone without a prompt, for
  // trusted origins only.
  bool OnRequestMediaAccessPermission(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      const CefString& requesting_origin,
      uint32_t requested_permissions,
      CefRefPtr<CefMediaAccessCallback> callback) override;

  // CefRequestHandler:
  // Counts the navigation (see OnLoadError), then as the base class.
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefFrame> frame,
                      CefRefPtr<CefRequest> request,
                      bool user_gesture,
                      bool is_redirect) override;
  bool OnOpenURLFromTab(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        const CefString& target_url,
                        cef_window_open_disposition_t target_disposition,
                        bool user_gesture) override;
  void OnDocumentAvailableInMainFrame(CefRefPtr<CefBrowser> browser) override;
  // Credentials only for a proxy or the configured server host.
  bool GetAuthCredentials(CefRefPtr<CefBrowser> browser,
                          const CefString& origin_url,
                          bool isProxy,
                          const CefString& host,
                          int port,
                          const CefString& realm,
                          const CefString& scheme,
                          CefRefPtr<CefAuthCallback> callback) override;
  // Never continues; shows the error page with the certificate's details.
  bool OnCertificateError(CefRefPtr<CefBrowser> browser,
                          cef_errorcode_t cert_error,
                          const CefString& request_url,
                          CefRefPtr<CefSSLInfo> ssl_info,
                          CefRefPtr<CefCallback> callback) override;
  // The certificate named by the "ssl-client-certificate" switch.
  bool OnSelectClientCertificate(
      CefRefPtr<CefBrowser> browser,
      bool isProxy,
      const CefString& host,
      int port,
      const X509CertificateList& certificates,
      CefRefPtr<CefSelectClientCertificateCallback> callback) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                 cef_termination_status_t status,
                                 int error_code,
                                 const CefString& error_string) override;
  // Times the renderer's terminations by |clock| (milliseconds of a
  // monotonic clock) instead of rtc::Time; an empty function restores it.
  // For tests of the burst that must not depend on how fast the machine
  // ends and restarts web processes. UI thread.
  using CrashClockForTesting = std::function<int64_t()>;
  void SetCrashClockForTesting(CrashClockForTesting clock);

  bool use_views() const { return use_views_; }
  bool use_alloy_style() const { return use_alloy_style_; }
  bool is_osr() const { return is_osr_; }
  bool with_controls() const { return with_controls_; }
  const std::string& startup_url() const { return startup_url_; }
  Delegate* delegate() const { return delegate_; }

  bool mouse_cursor_change_disabled() const {
    return mouse_cursor_change_disabled_;
  }
  void set_mouse_cursor_change_disabled(bool disabled) {
    mouse_cursor_change_disabled_ = disabled;
  }
  bool media_handling_disabled() const { return media_handling_disabled_; }
  void set_media_handling_disabled(bool disabled) {
    media_handling_disabled_ = disabled;
  }
  bool offline() const { return offline_; }
  void set_offline(bool offline) { offline_ = offline; }
  bool filter_chrome_commands() const { return filter_chrome_commands_; }
  bool download_favicon_images() const { return download_favicon_images_; }
  void set_download_favicon_images(bool download) {
    download_favicon_images_ = download;
  }

 protected:
  ~ClientHandler() override;

 private:
  // A failed load whose answer from the network probe is awaited.
  struct LoadFailure {
    CefRefPtr<CefBrowser> browser;
    CefRefPtr<CefFrame> frame;
    bool main_frame = false;
    cef_errorcode_t error_code = ERR_NONE;
    std::string failed_url;
    std::string error_text;
    // The browser's navigations up to the failure.
    uint64_t navigations = 0;
  };

  // The rest of OnLoadError once the probe has answered. UI thread.
  void ContinueLoadError(const LoadFailure& failure, bool reachable);
  // The frame to show the answer in; null when the failed page is gone.
  CefRefPtr<CefFrame> FrameOfFailure(const LoadFailure& failure) const;
  uint64_t NavigationCount(CefRefPtr<CefBrowser> browser) const;

  bool use_views_;
  bool use_alloy_style_;
  const bool is_osr_;
  const bool with_controls_;
  const std::string startup_url_;
  bool mouse_cursor_change_disabled_;
  bool media_handling_disabled_ = false;
  bool offline_;
  bool filter_chrome_commands_;
  bool download_favicon_images_ = false;
  Delegate* delegate_;
  RenderCrashPolicy render_crash_policy_;
  // Navigations started per browser id (OnBeforeBrowse), so that a late
  // probe answer can tell the failed page was left. UI thread.
  std::map<int, uint64_t> navigations_;
  CrashClockForTesting crash_clock_;
};

}  // namespace client

#endif  // HANDLER_CLIENT_HANDLER_H_
