// A place the views layer prepares for the browser of a popup whose opener
// it hosts, so that the popup code needs no knowledge of views: the views
// layer registers a factory, the popup code asks it for a slot once the
// opener's life-span handler allowed the popup, creates the browser inside
// the slot's widget and hands the browser back.
//
// Threading: UI thread only; the factory and the slot run there.
#ifndef PLATFORM_SRC_BROWSER_POPUP_VIEW_SLOT_H_
#define PLATFORM_SRC_BROWSER_POPUP_VIEW_SLOT_H_

#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "include/cef_browser.h"
#include "include/cef_client.h"

namespace platform {

class PopupViewSlot {
 public:
  // Null when |opener| is not hosted in a view.
  using Factory = std::function<std::unique_ptr<PopupViewSlot>(
      CefRefPtr<CefBrowser> opener,
      const CefBrowserSettings& settings,
      CefRefPtr<CefClient> client)>;

  // Replaces the factory; an empty one restores the default handling.
  static void SetFactory(Factory factory);
  // A slot for a popup of |opener|, or null for the default handling.
  static std::unique_ptr<PopupViewSlot> ForOpener(
      CefRefPtr<CefBrowser> opener,
      const CefBrowserSettings& settings,
      CefRefPtr<CefClient> client);

  virtual ~PopupViewSlot() = default;

  // The container the popup's web view goes into.
  virtual GtkWidget* parent() = 0;
  // The popup's browser exists and is still valid. A slot destroyed
  // without this call drops what it prepared.
  virtual void Created(CefRefPtr<CefBrowser> popup) = 0;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_POPUP_VIEW_SLOT_H_
