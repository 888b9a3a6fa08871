// A browser's offline switch: while on, main-frame navigations to the
// network fail at once with ERR_INTERNET_DISCONNECTED, and the page's
// extension cancels every other request to the network (sub-frames, images,
// fetch). The page is told again with every new main-frame document, since
// a new web process starts without the switch; requests a page makes before
// that first report of a new process are not blocked.
//
// Threading: UI thread.
#ifndef PLATFORM_SRC_BROWSER_OFFLINE_MODE_H_
#define PLATFORM_SRC_BROWSER_OFFLINE_MODE_H_

#include <webkit2/webkit2.h>

#include "src/glib/g_signal_connection.h"

namespace platform {

class BrowserImpl;

class OfflineMode {
 public:
  // |browser| owns this object and outlives it. Made before the browser's
  // navigation events, so that a blocked navigation is not reported as
  // starting.
  explicit OfflineMode(BrowserImpl* browser);
  OfflineMode(const OfflineMode&) = delete;
  OfflineMode& operator=(const OfflineMode&) = delete;
  ~OfflineMode();

  void Disconnect() { connection_ = GSignalConnection(); }
  void Set(bool offline);
  bool offline() const { return offline_; }
  void OnMainFrameDocument();

 private:
  void TellPage();
  // True when the navigation was blocked.
  bool Decide(WebKitNavigationPolicyDecision* decision);

  static gboolean OnDecidePolicy(WebKitWebView*,
                                 WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type,
                                 gpointer self);

  BrowserImpl* const browser_;
  GSignalConnection connection_;
  bool offline_ = false;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_OFFLINE_MODE_H_
