// Test hook of the inspector (cef_testing.h).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "include/base/thread_checks.h"
#include "include/cef_testing.h"
#include "src/browser/browser_impl.h"
#include "src/browser/browser_registry.h"

// Tells a shown inspector window of its own from an inspector that is closed, hidden or docked in
// the browser's window.
bool CefIsDevToolsWindowShownForTesting(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefBrowser> live =
      browser ? platform::BrowserForIdentifier(browser->GetIdentifier())
              : nullptr;
  if (!live)
    return false;
  WebKitWebView* view =
      static_cast<platform::BrowserImpl*>(live.get())->web_view();
  // Owned by the view.
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
  // Null while the inspector has no view, which counts as not shown.
  WebKitWebViewBase* inspector_view =
      inspector ? webkit_web_inspector_get_web_view(inspector) : nullptr;
  if (!inspector_view)
    return false;
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(inspector_view));
  // The topmost ancestor need not be a window, hence the type check; a docked inspector shares the
  // browser's toplevel and fails the comparison.
  return GTK_IS_WINDOW(window) &&
         window != gtk_widget_get_toplevel(GTK_WIDGET(view)) &&
         gtk_widget_is_visible(window) &&
         gtk_widget_get_mapped(GTK_WIDGET(inspector_view));
}
