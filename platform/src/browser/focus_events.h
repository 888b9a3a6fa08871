// Keyboard focus of a browser, through the client's focus handler.
//
// OnSetFocus is asked before the platform itself moves the focus to the
// view: for CefBrowserHost::SetFocus (FOCUS_SOURCE_SYSTEM), and when a page
// commits in a shown window or the window puts its initial focus on the view
// (FOCUS_SOURCE_NAVIGATION); true keeps the focus where it is. Focus the
// window system moves by itself (a click, the window manager) cannot be
// refused: the engine takes it directly, and only OnGotFocus reports it.
// OnGotFocus also comes for a granted request in a window that is not the
// active one, and again whenever the window is activated with the focus on
// the view.
// OnTakeFocus comes when Tab or Shift+Tab leaves the page's last or first
// element.
//
// Threading: UI thread; the handler is called there.
#ifndef PLATFORM_SRC_BROWSER_FOCUS_EVENTS_H_
#define PLATFORM_SRC_BROWSER_FOCUS_EVENTS_H_

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <vector>

#include "src/glib/g_signal_connection.h"
#include "include/cef_focus_handler.h"

namespace platform {

class BrowserImpl;

class FocusEvents {
 public:
  // |browser| owns this object and outlives it.
  explicit FocusEvents(BrowserImpl* browser);
  FocusEvents(const FocusEvents&) = delete;
  FocusEvents& operator=(const FocusEvents&) = delete;
  ~FocusEvents();

  void Disconnect();
  // Moves the focus to the view unless the handler refuses it.
  void RequestFocus(cef_focus_source_t source);

 private:
  CefRefPtr<CefFocusHandler> Handler() const;
  void WatchToplevel();
  void LoadCommitted();
  void ToplevelFocusMoves(GtkDirectionType direction);
  void ToplevelFocusSet(GtkWidget* widget);
  // The view got the focus without asking; the handler may send it away.
  void AskAboutFocusTaken();
  // Whether the event being handled is the user's (a click, a key).
  static bool ByUserInput();

  static gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer self);
  static void OnHierarchyChanged(GtkWidget*, GtkWidget*, gpointer self);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer);
  static gboolean OnToplevelFocus(GtkWidget*,
                                  GtkDirectionType direction,
                                  gpointer self);
  static void OnToplevelSetFocus(GtkWindow*, GtkWidget* widget, gpointer self);

  BrowserImpl* const browser_;
  std::vector<GSignalConnection> connections_;
  GSignalConnection toplevel_focus_;
  GSignalConnection toplevel_set_focus_;
  GtkWidget* watched_toplevel_ = nullptr;
  // Set while the platform itself moves the focus to the view.
  bool granting_ = false;
  // The view holds a focus the handler was not asked about yet.
  bool unasked_focus_ = false;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_FOCUS_EVENTS_H_
