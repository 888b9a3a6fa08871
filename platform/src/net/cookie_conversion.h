// CefCookie ⇄ SoupCookie, with the checks a cookie set through the API
// must pass: an http(s) URL with a host; a name that is not empty and,
// like the value, holds no ';' and no control characters; a domain that
// is empty (a host cookie of the URL's host) or one the URL's host lies in,
// never a public suffix. An expiry later than the persistent store keeps
// (2038-01-19 03:14:07 UTC) becomes that instant.
//
// Threading: any thread; pure functions.
#ifndef PLATFORM_SRC_NET_COOKIE_CONVERSION_H_
#define PLATFORM_SRC_NET_COOKIE_CONVERSION_H_

#include <libsoup/soup.h>

#include <memory>
#include <string>
#include <vector>

#include "include/cef_cookie.h"

namespace platform::net {

struct SoupCookieDeleter {
  void operator()(SoupCookie* cookie) const { soup_cookie_free(cookie); }
};
using SoupCookiePtr = std::unique_ptr<SoupCookie, SoupCookieDeleter>;
using SoupCookieList = std::vector<SoupCookiePtr>;

// The host of an http or https URL; empty for any other URL.
std::string CookieUrlHost(const std::string& url);

// Null when |url| or |cookie| fails the checks above.
SoupCookiePtr ToSoupCookie(const std::string& url, const CefCookie& cookie);

CefCookie ToCefCookie(SoupCookie* cookie);

// Takes over a GList of SoupCookie (as WebKit hands them, transfer full).
SoupCookieList AdoptCookieList(GList* cookies);

}  // namespace platform::net

#endif  // PLATFORM_SRC_NET_COOKIE_CONVERSION_H_
