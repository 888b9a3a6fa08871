// What the cookie store holds and what a request carried, for tests of the
// cookies the client sets.
//
// Threading: the UI thread (the listing runs the loop until it is over).
#ifndef TESTS_SUPPORT_COOKIE_LISTING_H_
#define TESTS_SUPPORT_COOKIE_LISTING_H_

#include <string>
#include <vector>

#include "include/cef_cookie.h"
#include "tests/support/fake_http_server.h"

namespace test_support {

// The cookies |manager| would send to |url|; a failed listing fails the
// calling test and gives what was listed so far.
std::vector<CefCookie> ListUrlCookies(CefRefPtr<CefCookieManager> manager,
                                      const std::string& url,
                                      bool include_http_only);

// The Cookie header of |request|, empty without one.
std::string CookieHeader(const RecordedRequest& request);

}  // namespace test_support

#endif  // TESTS_SUPPORT_COOKIE_LISTING_H_
