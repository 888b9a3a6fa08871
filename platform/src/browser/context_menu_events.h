// The page's context menu ("context-menu" of the view): the engine's items
// become a CefMenuModel for the client's context-menu handler, and the
// menu shown is rebuilt from what the handler left in it. The engine's own
// items keep doing their own work; the client's items are actions of ours
// that call OnContextMenuCommand. An empty model shows no menu; without a
// handler the engine's menu shows unchanged.
//
// The selected text is known to the web process only: it is taken from
// the menu's user data ("selection-text" in an a{sv}) when the page's
// extension put it there, and is empty otherwise.
//
// Threading: UI thread; the handler is called there.
#ifndef PLATFORM_SRC_BROWSER_CONTEXT_MENU_EVENTS_H_
#define PLATFORM_SRC_BROWSER_CONTEXT_MENU_EVENTS_H_

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_signal_connection.h"
#include "include/cef_context_menu_handler.h"
#include "src/browser/menu_model_impl.h"

namespace platform {

class BrowserImpl;

class ContextMenuEvents {
 public:
  // |browser| owns this object and outlives it.
  explicit ContextMenuEvents(BrowserImpl* browser);
  ContextMenuEvents(const ContextMenuEvents&) = delete;
  ContextMenuEvents& operator=(const ContextMenuEvents&) = delete;
  ~ContextMenuEvents();

  void Disconnect();

 private:
  // The menu on screen (or last shown): what its commands need.
  struct ShownMenu {
    CefRefPtr<CefContextMenuHandler> handler;
    CefRefPtr<CefFrame> frame;
    CefRefPtr<CefContextMenuParams> params;
    std::vector<GRefPtr<GSimpleAction>> actions;
    std::vector<GSignalConnection> activations;
  };

  bool ContextMenu(WebKitContextMenu* menu,
                   GdkEvent* event,
                   WebKitHitTestResult* hit);
  void Rebuild(WebKitContextMenu* menu, MenuModelImpl& model);
  WebKitContextMenuItem* ClientItem(const MenuModelImpl::Item& item);
  void Command(int command_id);

  static gboolean OnContextMenu(WebKitWebView*,
                                WebKitContextMenu* menu,
                                GdkEvent* event,
                                WebKitHitTestResult* hit,
                                gpointer self);
  static void OnDismissed(WebKitWebView*, gpointer self);
  static void OnActivate(GSimpleAction* action, GVariant*, gpointer self);

  BrowserImpl* const browser_;
  std::vector<GSignalConnection> connections_;
  std::unique_ptr<ShownMenu> shown_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_CONTEXT_MENU_EVENTS_H_
