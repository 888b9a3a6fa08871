// Permission requests of pages: camera, microphone and screen capture.
//
// Without a handler, or when it returns false, every request is denied;
// the platform never asks the user itself. Requests for anything else
// (notifications, location...) are always denied.
//
// Threading: UI thread; the callback may be called later, on the UI thread.
#ifndef PLATFORM_INCLUDE_CEF_PERMISSION_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_PERMISSION_HANDLER_H_

#include <cstdint>

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

// Bits of a media access request.
enum cef_media_access_permission_types_t {
  CEF_MEDIA_PERMISSION_NONE = 0,
  CEF_MEDIA_PERMISSION_DEVICE_AUDIO_CAPTURE = 1 << 0,
  CEF_MEDIA_PERMISSION_DEVICE_VIDEO_CAPTURE = 1 << 1,
  CEF_MEDIA_PERMISSION_DESKTOP_AUDIO_CAPTURE = 1 << 2,
  CEF_MEDIA_PERMISSION_DESKTOP_VIDEO_CAPTURE = 1 << 3,
};

// The answer to one media request; the first call counts. Dropping it
// unanswered denies the request.
class CefMediaAccessCallback : public virtual CefBaseRefCounted {
 public:
  // Grants the request when |allowed_permissions| covers every requested
  // bit; a partial grant denies it, since the engine grants all or nothing.
  virtual void Continue(uint32_t allowed_permissions) = 0;
  virtual void Cancel() = 0;
};

class CefPermissionHandler : public virtual CefBaseRefCounted {
 public:
  // |requested_permissions| is a combination of
  // cef_media_access_permission_types_t. |requesting_origin|
  // ("scheme://host[:port]/") is the origin of the document the main frame
  // shows, and |frame| the main frame: the engine does not say which frame
  // asks, and lets a sub-frame ask only when it is of the main frame's
  // origin or the page delegated the devices to it with the iframe's
  // "allow" attribute. A request before the main frame has a document is
  // denied without asking. True when the handler answers through
  // |callback| (now or later).
  virtual bool OnRequestMediaAccessPermission(
      CefRefPtr<CefBrowser> browser,
      CefRefPtr<CefFrame> frame,
      const CefString& requesting_origin,
      uint32_t requested_permissions,
      CefRefPtr<CefMediaAccessCallback> callback) {
    return false;
  }
};

#endif  // PLATFORM_INCLUDE_CEF_PERMISSION_HANDLER_H_
