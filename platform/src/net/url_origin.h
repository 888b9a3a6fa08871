// The origin of an address, as the layer compares origins: the scheme, the
// host and a port other than the scheme's default.
//
// Threading: any thread.
#ifndef PLATFORM_SRC_NET_URL_ORIGIN_H_
#define PLATFORM_SRC_NET_URL_ORIGIN_H_

#include <string>

namespace platform {

// "scheme://host[:port]" of |url|, scheme and host in lower case, a default
// port left out; empty when |url| has no host (about:, data:, a bare word).
std::string UrlOrigin(const std::string& url);

}  // namespace platform

#endif  // PLATFORM_SRC_NET_URL_ORIGIN_H_
