// The browser's handlers beyond loads and frames: popups, link clicks that
// open elsewhere, certificate errors, authentication challenges, focus, full
// screen, permissions, the inspector, the offline switch and main-frame
// documents. One object per browser, made before the browser's own load events
// so that the signal handlers that can take an event (certificates, clicks,
// offline) are asked first.
//
// Threading: UI thread.
#ifndef PLATFORM_SRC_BROWSER_BROWSER_FEATURES_H_
#define PLATFORM_SRC_BROWSER_BROWSER_FEATURES_H_

#include "src/browser/authentication_events.h"
#include "src/browser/certificate_events.h"
#include "src/browser/dev_tools.h"
#include "src/browser/focus_events.h"
#include "src/browser/fullscreen_events.h"
#include "src/browser/link_click_events.h"
#include "src/browser/offline_mode.h"
#include "src/browser/permission_events.h"
#include "src/browser/popup_events.h"

namespace platform {

class BrowserImpl;

class BrowserFeatures {
 public:
  // |browser| owns this object and outlives it.
  explicit BrowserFeatures(BrowserImpl* browser);
  BrowserFeatures(const BrowserFeatures&) = delete;
  BrowserFeatures& operator=(const BrowserFeatures&) = delete;
  ~BrowserFeatures();

  // The browser closed: no more signals, the inspector goes.
  void Disconnect();
  // The web process reported a new main-frame document.
  void OnMainFrameDocument();

  PopupEvents& popups() { return popups_; }
  FocusEvents& focus() { return focus_; }
  DevTools& dev_tools() { return dev_tools_; }
  OfflineMode& offline() { return offline_; }

 private:
  BrowserImpl* const browser_;
  OfflineMode offline_;
  CertificateEvents certificates_;
  AuthenticationEvents authentication_;
  LinkClickEvents link_clicks_;
  PopupEvents popups_;
  FocusEvents focus_;
  FullscreenEvents fullscreen_;
  PermissionEvents permissions_;
  DevTools dev_tools_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_BROWSER_FEATURES_H_
