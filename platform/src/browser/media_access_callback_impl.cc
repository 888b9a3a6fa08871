/*
 * Carries the client's answer to a media permission request back to WebKit exactly once. Continue,
 * Cancel and the destructor compete for the answered_ flag; whoever sets it first calls Answer,
 * which runs AnswerOnUi directly or posts it to the UI thread.
 */
#include "src/browser/media_access_callback_impl.h"

#include <utility>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"

namespace platform {
namespace {

void AnswerOnUi(GRefPtr<WebKitPermissionRequest> request, bool allow) {
  if (allow)
    webkit_permission_request_allow(request.get());
  else
    webkit_permission_request_deny(request.get());
}

}  // namespace

MediaAccessCallbackImpl::MediaAccessCallbackImpl(
    WebKitPermissionRequest* request,
    uint32_t requested_permissions)
    : request_(GRefPtr<WebKitPermissionRequest>::Ref(request)),
      requested_(requested_permissions) {}

MediaAccessCallbackImpl::~MediaAccessCallbackImpl() {
  if (!answered_.exchange(true))
    Answer(false);
}

void MediaAccessCallbackImpl::Continue(uint32_t allowed_permissions) {
  if (answered_.exchange(true))
    return;
  // All requested bits must be allowed: with 3 requested, 1 is denied and 7 is granted. A request
  // for 0 is denied.
  Answer(requested_ != 0 && (allowed_permissions & requested_) == requested_);
}

void MediaAccessCallbackImpl::Cancel() {
  if (answered_.exchange(true))
    return;
  Answer(false);
}

// Moves request_ out, so it may run only once; callers must have won answered_ first.
void MediaAccessCallbackImpl::Answer(bool allow) {
  if (CefCurrentlyOn(TID_UI)) {
    AnswerOnUi(std::move(request_), allow);
    return;
  }
  CefPostTask(TID_UI, base::BindOnce(&AnswerOnUi, std::move(request_), allow));
}

}  // namespace platform
