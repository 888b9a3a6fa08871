#include "src/browser/permission_events.h"

#include <string>

#include "src/glib/g_unique_ptr.h"
#include "include/cef_client.h"
#include "src/browser/browser_impl.h"
#include "src/browser/media_access_callback_impl.h"
#include "src/scheme/scheme_setup.h"

namespace platform {
namespace {

// "scheme://host[:port]/" of the page that asks.
std::string OriginOf(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  if (!uri)
    return std::string();
  const std::string shown = ToDisplayUrl(uri);
  GUniquePtr<GUri> parsed(
      g_uri_parse(shown.c_str(), G_URI_FLAGS_NONE, nullptr));
  if (!parsed || !g_uri_get_host(parsed.get()))
    return std::string();
  std::string origin = std::string(g_uri_get_scheme(parsed.get())) + "://" +
                       g_uri_get_host(parsed.get());
  if (g_uri_get_port(parsed.get()) > 0)
    origin += ":" + std::to_string(g_uri_get_port(parsed.get()));
  return origin + "/";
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
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefPermissionHandler> handler =
      client ? client->GetPermissionHandler() : nullptr;
  if (handler &&
      handler->OnRequestMediaAccessPermission(
          browser_, browser_->GetMainFrame(), OriginOf(browser_->web_view()),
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
