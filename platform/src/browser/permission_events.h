// Permission requests of a browser's pages: media capture goes to the
// client's permission handler (OnRequestMediaAccessPermission); everything
// else (notifications, location, pointer lock...) is denied, and nobody is
// ever prompted.
//
// Threading: UI thread; the handler is called there, from the signal.
#ifndef PLATFORM_SRC_BROWSER_PERMISSION_EVENTS_H_
#define PLATFORM_SRC_BROWSER_PERMISSION_EVENTS_H_

#include <webkit2/webkit2.h>

#include <cstdint>

#include "src/glib/g_signal_connection.h"

namespace platform {

class BrowserImpl;

// The cef_media_access_permission_types_t bits of a media request.
uint32_t MediaPermissionsOf(WebKitUserMediaPermissionRequest* request);

class PermissionEvents {
 public:
  // |browser| owns this object and outlives it.
  explicit PermissionEvents(BrowserImpl* browser);
  PermissionEvents(const PermissionEvents&) = delete;
  PermissionEvents& operator=(const PermissionEvents&) = delete;
  ~PermissionEvents();

  void Disconnect() { connection_ = GSignalConnection(); }

 private:
  void AskForMedia(WebKitUserMediaPermissionRequest* request);

  static gboolean OnPermissionRequest(WebKitWebView*,
                                      WebKitPermissionRequest* request,
                                      gpointer self);

  BrowserImpl* const browser_;
  GSignalConnection connection_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_PERMISSION_EVENTS_H_
