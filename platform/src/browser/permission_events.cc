#include "src/browser/permission_events.h"

#include <string>

#include "include/cef_client.h"
#include "src/browser/browser_impl.h"
#include "src/browser/media_access_callback_impl.h"
#include "src/net/url_origin.h"
#include "src/scheme/scheme_setup.h"

namespace platform {
namespace {

// "scheme://host[:port]/" of the document the main frame shows, as the web
// process reported it; empty before the first report. The view's address
// is not used: it already names a page whose load has only begun, while
// the old page still runs and may be the one that asks.
std::string ShownOrigin(BrowserImpl* browser) {
  FrameTable& frames = browser->frames();
  if (!frames.HasDocument())
    return std::string();
  const std::string origin =
      UrlOrigin(ToDisplayUrl(frames.Main()->reported_url()));
  return origin.empty() ? std::string() : origin + "/";
}

}  // namespace

uint32_t MediaPermissionsOf(WebKitUserMediaPermissionRequest* request) {
  const bool audio = webkit_user_media_permission_is_for_audio_device(request);
  if (webkit_user_media_permission_is_for_display_device(request)) {
    return CEF_MEDIA_PERMISSION_DESKTOP_VIDEO_CAPTURE |
           (audio ? CEF_MEDIA_PERMISSION_DESKTOP_AUDIO_CAPTURE : 0);
  }
  uint32_t permissions = CEF_MEDIA_PERMISSION_NONE;
  if (audio)
    permissions |= CEF_MEDIA_PERMISSION_DEVICE_AUDIO_CAPTURE;
  if (webkit_user_media_permission_is_for_video_device(request))
    permissions |= CEF_MEDIA_PERMISSION_DEVICE_VIDEO_CAPTURE;
  return permissions;
}

PermissionEvents::PermissionEvents(BrowserImpl* browser)
    : browser_(browser),
      connection_(GSignalConnection::Connect(
          browser->web_view(),
          "permission-request",
          G_CALLBACK(&PermissionEvents::OnPermissionRequest),
          this)) {}

PermissionEvents::~PermissionEvents() = default;

void PermissionEvents::AskForMedia(WebKitUserMediaPermissionRequest* request) {
  const uint32_t requested = MediaPermissionsOf(request);
  CefRefPtr<MediaAccessCallbackImpl> callback = new MediaAccessCallbackImpl(
      WEBKIT_PERMISSION_REQUEST(request), requested);
  // The engine names neither the frame that asks nor its origin. It lets a
  // frame ask only when the frame is of the main frame's origin or the page
  // delegated the devices to it (allow="camera; microphone"), so the
  // request is the main frame document's to answer for.
  const std::string origin = ShownOrigin(browser_);
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefPermissionHandler> handler =
      client ? client->GetPermissionHandler() : nullptr;
  if (!origin.empty() && handler &&
      handler->OnRequestMediaAccessPermission(browser_,
                                              browser_->GetMainFrame(), origin,
                                              requested, callback.get())) {
    return;  // answered through the callback, now or later
  }
  callback->Cancel();
}

// static
gboolean PermissionEvents::OnPermissionRequest(WebKitWebView*,
                                               WebKitPermissionRequest* request,
                                               gpointer self) {
  auto* events = static_cast<PermissionEvents*>(self);
  CefRefPtr<BrowserImpl> keep(events->browser_);
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request))
    events->AskForMedia(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request));
  else
    webkit_permission_request_deny(request);
  return TRUE;  // never the engine's own prompt
}

}  // namespace platform
