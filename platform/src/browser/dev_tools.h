// The engine's inspector of one browser, always in a window of its own.
// The engine offers no way to open it on the element at a point, so
// ShowDevTools opens it on the page.
//
// Threading: UI thread.
#ifndef PLATFORM_SRC_BROWSER_DEV_TOOLS_H_
#define PLATFORM_SRC_BROWSER_DEV_TOOLS_H_

#include <webkit2/webkit2.h>

#include <vector>

#include "src/glib/g_signal_connection.h"

namespace platform {

class BrowserImpl;

class DevTools {
 public:
  // |browser| owns this object and outlives it.
  explicit DevTools(BrowserImpl* browser);
  DevTools(const DevTools&) = delete;
  DevTools& operator=(const DevTools&) = delete;
  ~DevTools();

  void Disconnect();
  void Show();
  void Close();
  bool IsOpen() const { return open_; }

 private:
  // Made on first use: the inspector needs the view's developer extras.
  WebKitWebInspector* Inspector();

  static gboolean OnAttach(WebKitWebInspector* inspector, gpointer self);
  // An idle callback: moves an attached inspector to its own window.
  static gboolean DetachAttached(gpointer inspector);
  static void OnClosed(WebKitWebInspector*, gpointer self);

  BrowserImpl* const browser_;
  WebKitWebInspector* inspector_ = nullptr;
  std::vector<GSignalConnection> connections_;
  bool open_ = false;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_DEV_TOOLS_H_
