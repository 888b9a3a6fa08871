// The answer to one camera, microphone or screen capture request. The
// engine grants a request as a whole, so Continue allows it only when every
// requested bit is allowed. Only the first answer counts; a callback
// dropped unanswered denies the request.
//
// Threading: Continue and Cancel may be called on any thread; the request
// is answered on the UI thread.
#ifndef PLATFORM_SRC_BROWSER_MEDIA_ACCESS_CALLBACK_IMPL_H_
#define PLATFORM_SRC_BROWSER_MEDIA_ACCESS_CALLBACK_IMPL_H_

#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdint>

#include "src/glib/g_ref_ptr.h"
#include "include/cef_permission_handler.h"

namespace platform {

class MediaAccessCallbackImpl : public CefMediaAccessCallback {
 public:
  MediaAccessCallbackImpl(WebKitPermissionRequest* request,
                          uint32_t requested_permissions);
  MediaAccessCallbackImpl(const MediaAccessCallbackImpl&) = delete;
  MediaAccessCallbackImpl& operator=(const MediaAccessCallbackImpl&) = delete;

  void Continue(uint32_t allowed_permissions) override;
  void Cancel() override;

 private:
  ~MediaAccessCallbackImpl() override;

  void Answer(bool allow);

  // Deny on the UI thread once the last reference goes.
  GRefPtr<WebKitPermissionRequest> request_;
  const uint32_t requested_;
  std::atomic<bool> answered_{false};

  IMPLEMENT_REFCOUNTING(MediaAccessCallbackImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_MEDIA_ACCESS_CALLBACK_IMPL_H_
