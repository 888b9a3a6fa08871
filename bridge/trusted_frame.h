// Which frames the JS bridge serves: a frame whose committed document (as
// the web process reported it, never what the page says about itself) is
// of a trusted origin (trusted_origin.h), or the main frame while it shows
// the page the client itself generated there (client_pages.h). Any other
// frame, a cross-origin iframe inside a trusted page among them, is
// refused.
//
// Threading: UI thread.
#ifndef BRIDGE_TRUSTED_FRAME_H_
#define BRIDGE_TRUSTED_FRAME_H_

#include "include/cef_frame.h"

namespace client {

bool IsTrustedFrame(CefRefPtr<CefFrame> frame);

}  // namespace client

#endif  // BRIDGE_TRUSTED_FRAME_H_
