// Turns a browser's WebKitWebView signals into calls of its client's
// handlers: load, display, navigation and web-process events.
//
// Threading: UI thread; the handlers are called there, from the signals.
#ifndef PLATFORM_SRC_BROWSER_WEB_VIEW_EVENTS_H_
#define PLATFORM_SRC_BROWSER_WEB_VIEW_EVENTS_H_

#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "include/cef_request.h"
#include "src/browser/cancelled_load_retry.h"
#include "src/glib/g_signal_connection.h"

namespace platform {

class BrowserImpl;

class WebViewEvents {
 public:
  // |browser| owns this object and outlives it.
  explicit WebViewEvents(BrowserImpl* browser);
  WebViewEvents(const WebViewEvents&) = delete;
  WebViewEvents& operator=(const WebViewEvents&) = delete;
  ~WebViewEvents();

  void Disconnect() { connections_.clear(); }

 private:
  void Connect(const char* signal, GCallback callback);

  void LoadChanged(WebKitLoadEvent event);
  // True when the failed load is made again instead of being reported.
  bool LoadAgainIfCancelledEarly(WebKitLoadEvent event,
                                 const char* uri,
                                 const GError* error);
  void LoadFailed(const char* uri, const GError* error);
  void LoadFailedWithTlsErrors(const char* uri, GTlsCertificateFlags errors);
  void AddressChanged();
  bool StartingOrProvisional() const;
  void TitleChanged();
  bool DecideNavigation(WebKitNavigationPolicyDecision* decision);
  void ProcessTerminated(WebKitWebProcessTerminationReason reason);
  void NotifyLoadingState(bool is_loading);
  int MainResourceStatus() const;

  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer);
  static gboolean OnLoadFailed(WebKitWebView*,
                               WebKitLoadEvent,
                               gchar* uri,
                               GError* error,
                               gpointer);
  static gboolean OnLoadFailedWithTlsErrors(WebKitWebView*,
                                            gchar* uri,
                                            GTlsCertificate*,
                                            GTlsCertificateFlags errors,
                                            gpointer);
  static void OnUriChanged(GObject*, GParamSpec*, gpointer);
  static void OnTitleChanged(GObject*, GParamSpec*, gpointer);
  static gboolean OnDecidePolicy(WebKitWebView*,
                                 WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type,
                                 gpointer);
  static void OnWebProcessTerminated(WebKitWebView*,
                                     WebKitWebProcessTerminationReason reason,
                                     gpointer);

  BrowserImpl* const browser_;
  std::vector<GSignalConnection> connections_;
  // State of the main frame's current load.
  bool committed_ = false;
  // Between the start of a main-frame load and its commit or end.
  bool provisional_ = false;
  // When the current load started (monotonic milliseconds).
  int64_t started_ms_ = 0;
  CancelledLoadRetry cancelled_load_retry_;
  // The engine address last reported to the client.
  std::string reported_uri_;
  bool certificate_error_reported_ = false;
  // The browser's count of client loads when the current load started.
  uint64_t loads_at_start_ = 0;
  cef_transition_type_t transition_ = TT_EXPLICIT;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_WEB_VIEW_EVENTS_H_
