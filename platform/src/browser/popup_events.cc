/*
 * Answers WebKit's request for a new window and later reveals that window. OnCreate leads to
 * CreatePopup, which asks the opener's client, makes the browser and returns its web view for
 * WebKit to load the page into; a null return means the page gets no window. One class plays both
 * parts: the opener's object handles "create", while the popup's own object handles
 * "ready-to-show" and acts only if CreatePopup armed it through ShowWindowWhenReady.
 */
#include "src/browser/popup_events.h"

#include <memory>
#include <string>

#include "include/cef_client.h"
#include "src/browser/browser_features.h"
#include "src/browser/browser_impl.h"
#include "src/browser/link_click_disposition.h"
#include "src/browser/popup_view_slot.h"
#include "src/scheme/scheme_setup.h"

namespace platform {
namespace {

cef_window_open_disposition_t PopupDisposition(WebKitNavigationAction* action) {
  const unsigned modifiers = webkit_navigation_action_get_modifiers(action);
  LinkClick click;
  click.button = webkit_navigation_action_get_mouse_button(action);
  click.control = modifiers & GDK_CONTROL_MASK;
  click.shift = modifiers & GDK_SHIFT_MASK;
  const cef_window_open_disposition_t disposition = DispositionForClick(click);
  // A plain window.open or target link opens a new tab in desktop
  // browsers.
  return disposition == CEF_WOD_CURRENT_TAB ? CEF_WOD_NEW_FOREGROUND_TAB
                                            : disposition;
}

// An action without a request or address gives an empty string, and OnBeforePopup is still called
// with it.
std::string TargetUrl(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? ToDisplayUrl(uri) : std::string();
}

}  // namespace

PopupEvents::PopupEvents(BrowserImpl* browser) : browser_(browser) {
  connections_.push_back(GSignalConnection::Connect(
      browser->web_view(), "create", G_CALLBACK(&PopupEvents::OnCreate), this));
  connections_.push_back(GSignalConnection::Connect(
      browser->web_view(), "ready-to-show",
      G_CALLBACK(&PopupEvents::OnReadyToShow), this));
}

PopupEvents::~PopupEvents() = default;

GtkWidget* PopupEvents::CreatePopup(WebKitNavigationAction* action) {
  CefRefPtr<CefClient> opener_client = browser_->client();
  CefRefPtr<CefLifeSpanHandler> opener_handler =
      opener_client ? opener_client->GetLifeSpanHandler() : nullptr;
  // The id is taken before the client is asked, so a refused popup uses one up: if popup 1 is
  // refused, the next is 2. OnBeforePopupAborted gets the same id, which lets the client match the
  // two calls.
  const int popup_id = ++last_popup_id_;
  const char* frame_name = webkit_navigation_action_get_frame_name(action);
  CefWindowInfo window_info;
  // The popup starts with the opener's client. OnBeforePopup may replace client, settings and
  // window_info, so the steps below use them as they stand after the call.
  CefRefPtr<CefClient> client = opener_client;
  CefBrowserSettings settings;
  CefRefPtr<CefDictionaryValue> extra_info;
  bool no_javascript_access = false;
  if (opener_handler &&
      opener_handler->OnBeforePopup(
          browser_, browser_->GetMainFrame(), popup_id, TargetUrl(action),
          frame_name ? frame_name : "", PopupDisposition(action),
          webkit_navigation_action_is_user_gesture(action), CefPopupFeatures(),
          window_info, client, settings, extra_info, &no_javascript_access)) {
    // A true result from OnBeforePopup cancels the popup; with no handler it is allowed.
    return nullptr;
  }
  // An opener hosted in a view gets its popup in a view too.
  std::unique_ptr<PopupViewSlot> slot =
      PopupViewSlot::ForOpener(browser_, settings, client);
  // A copy, so that window_info keeps the client's own choice of hidden, which is read again once
  // the popup exists.
  CefWindowInfo placed = window_info;
  if (slot)
    placed.parent_widget = slot->parent();
  // A window of its own stays hidden until the page is ready to show.
  const bool own_window = !placed.parent_widget;
  if (own_window)
    placed.hidden = true;
  CefRefPtr<BrowserImpl> popup =
      BrowserImpl::Create(placed, client, settings, browser_);
  if (!popup) {
    if (opener_handler)
      opener_handler->OnBeforePopupAborted(browser_, popup_id);
    return nullptr;
  }
  // A popup the client wanted hidden is never armed, and one placed in a parent widget has no
  // window of its own to show.
  if (own_window && !window_info.hidden)
    popup->features()->popups().ShowWindowWhenReady();
  // Taken from the popup's client, which may no longer be the opener's.
  CefRefPtr<CefLifeSpanHandler> handler =
      client ? client->GetLifeSpanHandler() : nullptr;
  if (handler)
    handler->OnAfterCreated(popup.get());
  // The client may have closed it from OnAfterCreated; the page then gets
  // no window.
  if (!popup->IsValid())
    return nullptr;
  if (slot)
    slot->Created(popup.get());
  // Created runs code from outside this class that may close the popup too, so validity is tested
  // again before WebKit gets the view.
  return popup->IsValid() ? GTK_WIDGET(popup->web_view()) : nullptr;
}

void PopupEvents::ReadyToShow() {
  if (!show_when_ready_ || !browser_->IsValid())
    return;
  // Cleared first, so that a repeated signal does not move or resize a window already shown.
  show_when_ready_ = false;
  GtkWidget* toplevel =
      gtk_widget_get_toplevel(GTK_WIDGET(browser_->web_view()));
  // For a widget that is not inside a window, GTK returns the topmost ancestor, which the window
  // calls below cannot take.
  if (!GTK_IS_WINDOW(toplevel))
    return;
  GdkRectangle geometry = {};
  webkit_window_properties_get_geometry(
      webkit_web_view_get_window_properties(browser_->web_view()), &geometry);
  // Size and place are applied separately: a geometry of 400 by 300 at 0, 0 resizes the window
  // without moving it, and one of 0 by 300 at 50, 60 only moves it.
  if (geometry.width > 0 && geometry.height > 0)
    gtk_window_resize(GTK_WINDOW(toplevel), geometry.width, geometry.height);
  if (geometry.x != 0 || geometry.y != 0)
    gtk_window_move(GTK_WINDOW(toplevel), geometry.x, geometry.y);
  gtk_widget_show(toplevel);
}

// static
GtkWidget* PopupEvents::OnCreate(WebKitWebView*,
                                 WebKitNavigationAction* action,
                                 gpointer self) {
  auto* events = static_cast<PopupEvents*>(self);
  // Client handlers called while the popup is made may close the opener; this reference keeps it,
  // and the object it owns, alive until the call returns.
  CefRefPtr<BrowserImpl> keep(events->browser_);
  return action ? events->CreatePopup(action) : nullptr;
}

// static
void PopupEvents::OnReadyToShow(WebKitWebView*, gpointer self) {
  auto* events = static_cast<PopupEvents*>(self);
  CefRefPtr<BrowserImpl> keep(events->browser_);
  events->ReadyToShow();
}

}  // namespace platform
