// The read-only CefRequest a navigation shows to OnBeforeBrowse.
//
// Threading: UI thread.
#ifndef PLATFORM_SRC_BROWSER_NAVIGATION_REQUEST_H_
#define PLATFORM_SRC_BROWSER_NAVIGATION_REQUEST_H_

#include <webkit2/webkit2.h>

#include "include/cef_request.h"

namespace platform {

// The URL is the display form ("http://tests/..." for internal pages).
CefRefPtr<CefRequest> NavigationRequest(WebKitURIRequest* request,
                                        cef_transition_type_t transition);

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_NAVIGATION_REQUEST_H_
