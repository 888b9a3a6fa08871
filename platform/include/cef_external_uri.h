// Hands an address to the desktop: the default application registered for
// its scheme opens it (the user's web browser for http and https).
//
// Threading: UI thread.
#ifndef PLATFORM_INCLUDE_CEF_EXTERNAL_URI_H_
#define PLATFORM_INCLUDE_CEF_EXTERNAL_URI_H_

#include "include/cef_string.h"

// Launches the default handler of |uri|'s scheme directly, never through a
// shell. False when |uri| has no scheme or no handler could be started.
bool CefLaunchExternalURI(const CefString& uri);

#endif  // PLATFORM_INCLUDE_CEF_EXTERNAL_URI_H_
