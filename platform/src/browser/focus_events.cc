#include "src/browser/focus_events.h"

#include <memory>
#include <utility>

#include "include/cef_client.h"
#include "src/browser/browser_impl.h"

namespace platform {

FocusEvents::FocusEvents(BrowserImpl* browser) : browser_(browser) {
  WebKitWebView* view = browser->web_view();
  connections_.push_back(GSignalConnection::Connect(
      view, "focus-in-event", G_CALLBACK(&FocusEvents::OnFocusIn), this));
  connections_.push_back(GSignalConnection::Connect(
      view, "hierarchy-changed", G_CALLBACK(&FocusEvents::OnHierarchyChanged),
      this));
  connections_.push_back(GSignalConnection::Connect(
      view, "load-changed", G_CALLBACK(&FocusEvents::OnLoadChanged), this));
  WatchToplevel();
  // The window may have shown, with its initial focus on the view, before
  // this object existed; the first page's commit asks about it.
  unasked_focus_ = gtk_widget_is_focus(GTK_WIDGET(view));
}

FocusEvents::~FocusEvents() = default;

void FocusEvents::Disconnect() {
  connections_.clear();
  toplevel_focus_ = GSignalConnection();
  toplevel_set_focus_ = GSignalConnection();
  watched_toplevel_ = nullptr;
}

CefRefPtr<CefFocusHandler> FocusEvents::Handler() const {
  CefRefPtr<CefClient> client = browser_->client();
  return client ? client->GetFocusHandler() : nullptr;
}

void FocusEvents::RequestFocus(cef_focus_source_t source) {
  if (!browser_->IsValid())
    return;
  CefRefPtr<CefFocusHandler> handler = Handler();
  if (handler && handler->OnSetFocus(browser_, source))
    return;
  if (!browser_->IsValid())
    return;
  GtkWidget* view = GTK_WIDGET(browser_->web_view());
  granting_ = true;
  gtk_widget_grab_focus(view);
  granting_ = false;
  // In the active window the engine has reported it already; in another one
  // it would wait until that window is activated.
  if (gtk_widget_is_focus(view) && !gtk_widget_has_focus(view) && handler)
    handler->OnGotFocus(browser_);
}

void FocusEvents::WatchToplevel() {
  GtkWidget* toplevel =
      gtk_widget_get_toplevel(GTK_WIDGET(browser_->web_view()));
  if (!GTK_IS_WINDOW(toplevel))
    toplevel = nullptr;
  if (toplevel == watched_toplevel_)
    return;
  watched_toplevel_ = toplevel;
  toplevel_focus_ = toplevel
                        ? GSignalConnection::Connect(
                              toplevel, "focus",
                              G_CALLBACK(&FocusEvents::OnToplevelFocus), this)
                        : GSignalConnection();
  // After the window's own handler, which has moved the focus by then.
  toplevel_set_focus_ = toplevel
                            ? GSignalConnection::Connect(
                                  toplevel, "set-focus",
                                  G_CALLBACK(&FocusEvents::OnToplevelSetFocus),
                                  this, G_CONNECT_AFTER)
                            : GSignalConnection();
}

void FocusEvents::LoadCommitted() {
  GtkWidget* view = GTK_WIDGET(browser_->web_view());
  // A hidden browser never takes the focus from the window on screen.
  if (!gtk_widget_is_visible(gtk_widget_get_toplevel(view)))
    return;
  if (std::exchange(unasked_focus_, false) && gtk_widget_is_focus(view)) {
    AskAboutFocusTaken();
    return;
  }
  if (!gtk_widget_is_focus(view))
    RequestFocus(FOCUS_SOURCE_NAVIGATION);
}

void FocusEvents::AskAboutFocusTaken() {
  CefRefPtr<CefFocusHandler> handler = Handler();
  if (!handler || !handler->OnSetFocus(browser_, FOCUS_SOURCE_NAVIGATION))
    return;
  if (watched_toplevel_ &&
      gtk_widget_is_focus(GTK_WIDGET(browser_->web_view())))
    gtk_window_set_focus(GTK_WINDOW(watched_toplevel_), nullptr);
}

void FocusEvents::ToplevelFocusMoves(GtkDirectionType direction) {
  // The engine hands the focus back to the window when Tab leaves the page;
  // while the view still holds it, that is the page giving it away.
  if (!gtk_widget_is_focus(GTK_WIDGET(browser_->web_view())))
    return;
  if (direction != GTK_DIR_TAB_FORWARD && direction != GTK_DIR_TAB_BACKWARD)
    return;
  CefRefPtr<CefFocusHandler> handler = Handler();
  if (handler)
    handler->OnTakeFocus(browser_, direction == GTK_DIR_TAB_FORWARD);
}

void FocusEvents::ToplevelFocusSet(GtkWidget* widget) {
  if (widget != GTK_WIDGET(browser_->web_view()) || granting_ ||
      ByUserInput()) {
    return;
  }
  // The window put its initial focus on the view by itself (when it showed
  // or became active).
  unasked_focus_ = false;
  AskAboutFocusTaken();
}

// static
bool FocusEvents::ByUserInput() {
  // A copy of the event being delivered, if any.
  std::unique_ptr<GdkEvent, decltype(&gdk_event_free)> event(
      gtk_get_current_event(), &gdk_event_free);
  if (!event)
    return false;
  const GdkEventType type = event->type;
  return type == GDK_BUTTON_PRESS || type == GDK_BUTTON_RELEASE ||
         type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE ||
         type == GDK_TOUCH_BEGIN || type == GDK_TOUCH_END;
}

// static
gboolean FocusEvents::OnFocusIn(GtkWidget*, GdkEvent*, gpointer self) {
  auto* events = static_cast<FocusEvents*>(self);
  CefRefPtr<BrowserImpl> keep(events->browser_);
  CefRefPtr<CefFocusHandler> handler = events->Handler();
  if (handler)
    handler->OnGotFocus(events->browser_);
  return FALSE;
}

// static
void FocusEvents::OnHierarchyChanged(GtkWidget*, GtkWidget*, gpointer self) {
  static_cast<FocusEvents*>(self)->WatchToplevel();
}

// static
void FocusEvents::OnLoadChanged(WebKitWebView*,
                                WebKitLoadEvent event,
                                gpointer self) {
  if (event != WEBKIT_LOAD_COMMITTED)
    return;
  auto* events = static_cast<FocusEvents*>(self);
  CefRefPtr<BrowserImpl> keep(events->browser_);
  events->LoadCommitted();
}

// static
gboolean FocusEvents::OnToplevelFocus(GtkWidget*,
                                      GtkDirectionType direction,
                                      gpointer self) {
  auto* events = static_cast<FocusEvents*>(self);
  CefRefPtr<BrowserImpl> keep(events->browser_);
  events->ToplevelFocusMoves(direction);
  return FALSE;
}

// static
void FocusEvents::OnToplevelSetFocus(GtkWindow*,
                                     GtkWidget* widget,
                                     gpointer self) {
  auto* events = static_cast<FocusEvents*>(self);
  CefRefPtr<BrowserImpl> keep(events->browser_);
  events->ToplevelFocusSet(widget);
}

}  // namespace platform
