// The one HTTP session behind every CefURLRequest of the process, so that
// requests share connections. It keeps no cookies: the browser's cookie
// store belongs to the web engine.
//
// The user agent is the global command line's "user-agent" switch when
// given; proxies come from the environment through GIO's default resolver,
// as libsoup picks them.
//
// Threading: UI thread only. The session is made on first use there and
// dispatches on the default main context, so its callbacks run on the UI
// thread.
#ifndef PLATFORM_SRC_NET_URL_REQUEST_SESSION_H_
#define PLATFORM_SRC_NET_URL_REQUEST_SESSION_H_

#include <libsoup/soup.h>

namespace platform::net {

SoupSession* SharedUrlRequestSession();

}  // namespace platform::net

#endif  // PLATFORM_SRC_NET_URL_REQUEST_SESSION_H_
