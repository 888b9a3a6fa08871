// Clicks that ask to open a link elsewhere (middle click, Ctrl or Shift
// click): the request handler's OnOpenURLFromTab may take them, which
// cancels the navigation in this browser.
//
// Threading: UI thread; the handler is called there, from the signal.
#ifndef PLATFORM_SRC_BROWSER_LINK_CLICK_EVENTS_H_
#define PLATFORM_SRC_BROWSER_LINK_CLICK_EVENTS_H_

#include <webkit2/webkit2.h>

#include "src/glib/g_signal_connection.h"

namespace platform {

class BrowserImpl;

class LinkClickEvents {
 public:
  // |browser| owns this object and outlives it. Made before the browser's
  // navigation events, so that a taken click never reaches OnBeforeBrowse.
  explicit LinkClickEvents(BrowserImpl* browser);
  LinkClickEvents(const LinkClickEvents&) = delete;
  LinkClickEvents& operator=(const LinkClickEvents&) = delete;
  ~LinkClickEvents();

  void Disconnect() { connection_ = GSignalConnection(); }

 private:
  // True when the handler took the click.
  bool Decide(WebKitNavigationPolicyDecision* decision);

  static gboolean OnDecidePolicy(WebKitWebView*,
                                 WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type,
                                 gpointer self);

  BrowserImpl* const browser_;
  GSignalConnection connection_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_LINK_CLICK_EVENTS_H_
