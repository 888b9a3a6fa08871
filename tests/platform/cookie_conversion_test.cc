// What a cookie set through the API becomes in the engine's store: its
// domain (never a whole public suffix) and an expiry the persistent store
// keeps without wrapping.
#include "src/net/cookie_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "include/cef_time.h"

namespace {

using platform::net::SoupCookiePtr;
using platform::net::ToSoupCookie;

// The latest instant the store keeps: 2038-01-19 03:14:07 UTC.
constexpr int64_t kLatestStoredExpiry = 2147483647;

// The time fields stay zero, so the result is midnight at the start of that day, in seconds since
// 1970 UTC.
int64_t UnixTimeOf(int year, int month, int day) {
  cef_time_t when = {};
  when.year = year;
  when.month = month;
  when.day_of_month = day;
  int64_t seconds = 0;
  cef_time_to_timet(&when, &seconds);
  return seconds;
}

// Leaves has_expires alone, so the cookie is a session cookie unless the caller sets an expiry.
CefCookie CookieWithDomain(const std::string& domain) {
  CefCookie cookie;
  cookie.name = "sid";
  cookie.value = "v";
  cookie.domain = domain;
  return cookie;
}

TEST(CookieConversionTest, DomainsCoverTheHostButNoPublicSuffix) {
  struct Case {
    const char* url;
    const char* domain;
    const char* stored;  // empty: refused
  };
  const Case cases[] = {
      {"https://a.example.com/", "", "a.example.com"},
      {"https://a.example.com/", "example.com", ".example.com"},
      {"https://a.example.com/", ".EXAMPLE.com", ".example.com"},
      {"https://a.example.com/", "a.example.com", ".a.example.com"},
      {"https://a.example.com/", "other.com", ""},
      {"https://a.example.com/", "com", ""},
      {"https://a.example.com/", ".com", ""},
      {"https://shop.co.uk/", "co.uk", ""},
      {"https://me.github.io/", "github.io", ""},
      // A public suffix that is itself the host gets a host cookie only.
      {"https://github.io/", "github.io", "github.io"},
      {"http://127.0.0.1:8080/", "127.0.0.1", "127.0.0.1"},
      {"http://127.0.0.1:8080/", "0.0.1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " domain " + c.domain);
    SoupCookiePtr cookie = ToSoupCookie(c.url, CookieWithDomain(c.domain));
    if (std::string(c.stored).empty()) {
      // A refused cookie is a null pointer, so there is no domain to read.
      EXPECT_FALSE(cookie);
      continue;
    }
    ASSERT_TRUE(cookie);
    EXPECT_EQ(std::string(soup_cookie_get_domain(cookie.get())), c.stored);
  }
}

TEST(CookieConversionTest, ExpiryIsOneThePersistentStoreKeeps) {
  // The clock is read once, so the input and the expected value of the first case are based on the
  // same second.
  const int64_t now = g_get_real_time() / G_USEC_PER_SEC;
  struct Case {
    const char* name;
    int64_t expires;
    int64_t stored;
  };
  // Values up to the limit pass unchanged and later ones are cut down to it: 2147483648 is stored
  // as 2147483647.
  const Case cases[] = {
      {"in an hour", now + 3600, now + 3600},
      {"at the store's limit", kLatestStoredExpiry, kLatestStoredExpiry},
      // Stored as 32 bits it would have become 2028-01-26 11:03:28.
      {"in the year 2300", UnixTimeOf(2300, 4, 11), kLatestStoredExpiry},
      {"one second past the limit", kLatestStoredExpiry + 1,
       kLatestStoredExpiry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CefCookie cookie = CookieWithDomain("");
    cookie.has_expires = true;
    cookie.expires = cef_basetime_from_timet(c.expires);
    SoupCookiePtr soup_cookie = ToSoupCookie("https://a.example.com/", cookie);
    ASSERT_TRUE(soup_cookie);
    // The date belongs to the cookie, so it is not released here and is valid only while
    // soup_cookie lives.
    GDateTime* expires = soup_cookie_get_expires(soup_cookie.get());
    ASSERT_TRUE(expires);
    EXPECT_EQ(g_date_time_to_unix(expires), c.stored);
  }
}

TEST(CookieConversionTest, CookieWithoutExpiryStaysASessionCookie) {
  SoupCookiePtr cookie =
      ToSoupCookie("https://a.example.com/", CookieWithDomain(""));
  ASSERT_TRUE(cookie);
  // In libsoup a cookie without an expiry date lasts for the session, so null is the expected
  // answer and not a failure.
  EXPECT_FALSE(soup_cookie_get_expires(cookie.get()));
}

}  // namespace
