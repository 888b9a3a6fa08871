/*
 * Passes the web view's full screen signals on to the client's display handler. The constructor
 * connects both signals with this object as their user data; each callback ends in Notify, whose
 * result becomes the signal's return value. TRUE stops WebKit's own full screen handling, FALSE
 * lets it go on.
 */
#include "src/browser/fullscreen_events.h"

#include "include/cef_client.h"
#include "src/browser/browser_impl.h"

namespace platform {

FullscreenEvents::FullscreenEvents(BrowserImpl* browser) : browser_(browser) {
  connections_.push_back(
      GSignalConnection::Connect(browser->web_view(), "enter-fullscreen",
                                 G_CALLBACK(&FullscreenEvents::OnEnter), this));
  connections_.push_back(
      GSignalConnection::Connect(browser->web_view(), "leave-fullscreen",
                                 G_CALLBACK(&FullscreenEvents::OnLeave), this));
}

FullscreenEvents::~FullscreenEvents() = default;

bool FullscreenEvents::Notify(bool fullscreen) {
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefDisplayHandler> handler =
      client ? client->GetDisplayHandler() : nullptr;
  // A browser without a client and a client without a display handler end alike: false, so the
  // engine acts itself.
  if (!handler)
    return false;
  handler->OnFullscreenModeChange(browser_, fullscreen);
  return true;
}

// static
gboolean FullscreenEvents::OnEnter(WebKitWebView*, gpointer self) {
  auto* events = static_cast<FullscreenEvents*>(self);
  events->browser_->NoteFullscreenUsed();
  // The handler may drop the last other reference to the browser, which owns this object; this one
  // keeps both alive until Notify returns.
  CefRefPtr<BrowserImpl> keep(events->browser_);
  return events->Notify(true) ? TRUE : FALSE;
}

// static
gboolean FullscreenEvents::OnLeave(WebKitWebView*, gpointer self) {
  auto* events = static_cast<FullscreenEvents*>(self);
  CefRefPtr<BrowserImpl> keep(events->browser_);
  return events->Notify(false) ? TRUE : FALSE;
}

}  // namespace platform
