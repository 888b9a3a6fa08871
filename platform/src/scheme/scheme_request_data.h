// What a scheme request of the web engine says, in the form the platform
// hands to handlers.
//
// Threading: UI thread (the engine's request lives there).
#ifndef PLATFORM_SRC_SCHEME_SCHEME_REQUEST_DATA_H_
#define PLATFORM_SRC_SCHEME_SCHEME_REQUEST_DATA_H_

#include <webkit2/webkit2.h>

#include <string>

#include "include/cef_request.h"
#include "src/net/cef_request_impl.h"

namespace platform {

// True when |request| loads the document of its view's main frame: the
// engine asks for the URL the view is navigating to.
bool IsMainFrameRequest(WebKitURISchemeRequest* request);

// A best guess from the file name, since the engine does not say what a
// sub-resource is for.
cef_resource_type_t GuessResourceType(const std::string& url, bool main_frame);

// |url| is the URL as handlers see it (the display form of internal URLs).
// The request body is not carried over.
EngineRequestData RequestDataFromWebKit(WebKitURISchemeRequest* request,
                                        const std::string& url,
                                        bool main_frame);

}  // namespace platform

#endif  // PLATFORM_SRC_SCHEME_SCHEME_REQUEST_DATA_H_
