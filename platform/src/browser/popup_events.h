// Windows a page opens: asks the opener's life-span handler
// (OnBeforePopup) on the engine's "create" and makes the popup browser,
// related to the opener's view so that the page keeps its window handle.
// For a popup browser it also shows the window once the engine says the
// page is ready, moved and sized as the page asked.
//
// Threading: UI thread; handlers are called there, from the signals.
#ifndef PLATFORM_SRC_BROWSER_POPUP_EVENTS_H_
#define PLATFORM_SRC_BROWSER_POPUP_EVENTS_H_

#include <webkit2/webkit2.h>

#include <vector>

#include "src/glib/g_signal_connection.h"

namespace platform {

class BrowserImpl;

class PopupEvents {
 public:
  // |browser| owns this object and outlives it.
  explicit PopupEvents(BrowserImpl* browser);
  PopupEvents(const PopupEvents&) = delete;
  PopupEvents& operator=(const PopupEvents&) = delete;
  ~PopupEvents();

  void Disconnect() { connections_.clear(); }
  // For a popup in a window of its own: show that window at ready-to-show.
  void ShowWindowWhenReady() { show_when_ready_ = true; }

 private:
  GtkWidget* CreatePopup(WebKitNavigationAction* action);
  void ReadyToShow();

  static GtkWidget* OnCreate(WebKitWebView*,
                             WebKitNavigationAction* action,
                             gpointer self);
  static void OnReadyToShow(WebKitWebView*, gpointer self);

  BrowserImpl* const browser_;
  std::vector<GSignalConnection> connections_;
  int last_popup_id_ = 0;
  bool show_when_ready_ = false;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_POPUP_EVENTS_H_
