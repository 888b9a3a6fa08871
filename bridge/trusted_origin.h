// Which pages the client trusts with native abilities (the JS bridge,
// camera and microphone without a prompt, the "local" scheme): the internal
// pages under "http://tests/", the service's origins (the "serviceOrigins"
// setting) and the origin of the start page: the one the local user named
// with the "url" switch, else the login address of the stored domain
// configuration (which only configured addresses may give), else the
// built-in one.
//
// Threading: any thread.
#ifndef BRIDGE_TRUSTED_ORIGIN_H_
#define BRIDGE_TRUSTED_ORIGIN_H_

#include <string>
#include <vector>

namespace client {

// "scheme://host[:port]" of |url|, lower-cased, the port left out when it
// is the scheme's default; empty when |url| has no host.
std::string OriginOf(const std::string& url);

// True when |url| (a page address or a bare origin) belongs to a trusted
// origin.
bool IsTrustedOrigin(const std::string& url);

// Every trusted origin as OriginOf gives it: the internal pages' first,
// then the service's, then the start page's when there is one.
std::vector<std::string> TrustedOrigins();

}  // namespace client

#endif  // BRIDGE_TRUSTED_ORIGIN_H_
