/*
 * Judges a frame by its committed address first, and asks ShowsClientPage only when that address
 * has no trusted origin.
 */
#include "bridge/trusted_frame.h"

#include "bridge/client_pages.h"
#include "bridge/trusted_origin.h"
#include "include/base/thread_checks.h"

namespace client {

bool IsTrustedFrame(CefRefPtr<CefFrame> frame) {
  REQUIRE_UI_THREAD();
  if (!frame || !frame->IsValid())
    return false;
  return IsTrustedOrigin(frame->GetCommittedURL().ToString()) ||
         ShowsClientPage(frame);
}

}  // namespace client
