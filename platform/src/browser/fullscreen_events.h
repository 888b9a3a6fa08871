// Full screen requests of the page (element.requestFullscreen and its
// exit), reported to the display handler's OnFullscreenModeChange. With a
// display handler the window layer makes the window full screen itself, so
// the engine only lays the element out; without one the engine resizes the
// window as it would on its own.
//
// Threading: UI thread; the handler is called there, from the signals.
#ifndef PLATFORM_SRC_BROWSER_FULLSCREEN_EVENTS_H_
#define PLATFORM_SRC_BROWSER_FULLSCREEN_EVENTS_H_

#include <webkit2/webkit2.h>

#include <vector>

#include "src/glib/g_signal_connection.h"

namespace platform {

class BrowserImpl;

class FullscreenEvents {
 public:
  // |browser| owns this object and outlives it.
  explicit FullscreenEvents(BrowserImpl* browser);
  FullscreenEvents(const FullscreenEvents&) = delete;
  FullscreenEvents& operator=(const FullscreenEvents&) = delete;
  ~FullscreenEvents();

  void Disconnect() { connections_.clear(); }

 private:
  // True when the display handler was told.
  bool Notify(bool fullscreen);

  static gboolean OnEnter(WebKitWebView*, gpointer self);
  static gboolean OnLeave(WebKitWebView*, gpointer self);

  BrowserImpl* const browser_;
  std::vector<GSignalConnection> connections_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_FULLSCREEN_EVENTS_H_
