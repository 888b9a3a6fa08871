// The process-wide web engine context behind the browser layer: one web
// context with its website data manager under the profile's cache folder,
// the web-process extension, and the settings of CefInitialize.
//
// Threading: UI thread only. Exists from CefInitialize to CefShutdown.
#ifndef PLATFORM_SRC_BROWSER_WEB_CONTEXT_H_
#define PLATFORM_SRC_BROWSER_WEB_CONTEXT_H_

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "include/cef_app.h"
#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_signal_connection.h"
#include "src/scheme/scheme_frame_guard.h"

namespace platform {

class WebContext {
 public:
  // Made by CefInitialize once the application has registered its schemes;
  // false when one exists already. A data folder that cannot be created
  // gives a session that keeps nothing on disk.
  static bool Create(const CefSettings& settings,
                     CefRefPtr<CefApp> app,
                     std::vector<std::pair<std::string, int>> custom_schemes);
  // Dropped by CefShutdown.
  static void Destroy();
  // Null outside CefInitialize..CefShutdown.
  static WebContext* Get();

  WebContext(const WebContext&) = delete;
  WebContext& operator=(const WebContext&) = delete;
  ~WebContext();

  WebKitWebContext* context() const;
  WebKitWebsiteDataManager* data_manager() const;
  WebKitCookieManager* cookie_manager() const;
  const CefSettings& settings() const;
  CefRefPtr<CefApp> app() const;
  // Schemes the application registered, with their option masks.
  const std::vector<std::pair<std::string, int>>& custom_schemes() const;
  // The frame origins that schemes are kept to.
  SchemeFrameGuard& frame_guard() { return *frame_guard_; }

 private:
  WebContext(const CefSettings& settings,
             CefRefPtr<CefApp> app,
             std::vector<std::pair<std::string, int>> custom_schemes);

  void Init();
  // Persistent data in the profile; a session that keeps nothing when there
  // is no profile or its folders cannot be made.
  void CreateDataManager();
  void ConfigureContext();
  // Where the web-process extension lies: the settings' subprocess path,
  // else the module folder; empty when neither is known.
  std::string ExtensionDirectory() const;
  void SetPreferredLanguages();
  // The extension's start data, built anew for every web process.
  static void OnInitializeWebExtensions(WebKitWebContext* context,
                                        gpointer self);

  const CefSettings settings_;
  const CefRefPtr<CefApp> app_;
  const std::vector<std::pair<std::string, int>> custom_schemes_;
  GRefPtr<WebKitWebsiteDataManager> data_manager_;
  GRefPtr<WebKitWebContext> context_;
  GSignalConnection initialize_extensions_;
  std::unique_ptr<SchemeFrameGuard> frame_guard_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_WEB_CONTEXT_H_
