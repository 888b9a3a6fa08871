#include "src/net/cookie_conversion.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "src/glib/g_unique_ptr.h"

namespace platform::net {
namespace {

bool IsCookieText(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f || c == ';')
      return false;
  }
  return true;
}

bool IsValidCookie(const std::string& name, const std::string& value) {
  return !name.empty() && name.find('=') == std::string::npos &&
         IsCookieText(name) && IsCookieText(value);
}

// The latest expiry the persistent store keeps: the engine's SQLite cookie
// jar writes it as a signed 32-bit count of seconds, so a later one wraps to
// an earlier date (2300-04-11 became 2028-01-26) and the cookie is dropped
// at the first start after that date. 2038-01-19 03:14:07 UTC.
constexpr int64_t kLatestStoredExpiry = std::numeric_limits<int32_t>::max();

// The domain to store, or empty when |domain| does not cover |host|. A
// host cookie keeps the bare host; a domain cookie gets its leading dot.
// As in desktop browsers, no cookie is set for a whole public suffix
// (".com", ".co.uk", ".github.io"), except as a host cookie of that host.
std::string CookieDomain(const std::string& host, std::string domain) {
  if (domain.empty())
    return host;
  if (domain.front() == '.')
    domain.erase(0, 1);
  GUniqueChars lower_domain(g_ascii_strdown(domain.c_str(), -1));
  GUniqueChars lower_host(g_ascii_strdown(host.c_str(), -1));
  const std::string d = lower_domain.get();
  const std::string h = lower_host.get();
  if (d.empty())
    return std::string();
  const bool public_suffix = soup_tld_domain_is_public_suffix(d.c_str());
  if (h == d)
    return g_hostname_is_ip_address(h.c_str()) || public_suffix ? h : "." + d;
  if (g_hostname_is_ip_address(h.c_str()) || public_suffix ||
      h.size() <= d.size() || !h.ends_with("." + d))
    return std::string();
  return "." + d;
}

SoupSameSitePolicy ToSameSitePolicy(cef_cookie_same_site_t same_site) {
  switch (same_site) {
    case CEF_COOKIE_SAME_SITE_NO_RESTRICTION:
      return SOUP_SAME_SITE_POLICY_NONE;
    case CEF_COOKIE_SAME_SITE_STRICT_MODE:
      return SOUP_SAME_SITE_POLICY_STRICT;
    case CEF_COOKIE_SAME_SITE_LAX_MODE:
    case CEF_COOKIE_SAME_SITE_UNSPECIFIED:
      break;
  }
  // The engine treats a cookie without a policy as Lax.
  return SOUP_SAME_SITE_POLICY_LAX;
}

cef_cookie_same_site_t FromSameSitePolicy(SoupSameSitePolicy policy) {
  switch (policy) {
    case SOUP_SAME_SITE_POLICY_NONE:
      return CEF_COOKIE_SAME_SITE_NO_RESTRICTION;
    case SOUP_SAME_SITE_POLICY_LAX:
      return CEF_COOKIE_SAME_SITE_LAX_MODE;
    case SOUP_SAME_SITE_POLICY_STRICT:
      return CEF_COOKIE_SAME_SITE_STRICT_MODE;
  }
  return CEF_COOKIE_SAME_SITE_UNSPECIFIED;
}

// A later expiry than the store keeps is brought back to the latest one it
// keeps. Once that instant has passed no expiry survives the store, and the
// cookie keeps its own for this run.
int64_t StorableExpiry(int64_t expires, int64_t now) {
  if (expires > kLatestStoredExpiry && now < kLatestStoredExpiry)
    return kLatestStoredExpiry;
  return expires;
}

void SetExpiry(SoupCookie* cookie, CefBaseTime expires) {
  const int64_t now = g_get_real_time() / G_USEC_PER_SEC;
  GUniquePtr<GDateTime> when(g_date_time_new_from_unix_utc(
      StorableExpiry(cef_basetime_to_timet(expires), now)));
  if (when)
    soup_cookie_set_expires(cookie, when.get());
}

}  // namespace

std::string CookieUrlHost(const std::string& url) {
  GUniquePtr<GUri> uri(g_uri_parse(
      url.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr));
  if (!uri)
    return std::string();
  const char* scheme = g_uri_get_scheme(uri.get());
  const char* host = g_uri_get_host(uri.get());
  if (!scheme || !host ||
      (g_ascii_strcasecmp(scheme, "http") != 0 &&
       g_ascii_strcasecmp(scheme, "https") != 0))
    return std::string();
  return host;
}

SoupCookiePtr ToSoupCookie(const std::string& url, const CefCookie& cookie) {
  const std::string host = CookieUrlHost(url);
  const std::string name = cookie.name.ToString();
  const std::string value = cookie.value.ToString();
  const std::string path = cookie.path.empty() ? "/" : cookie.path.ToString();
  if (host.empty() || !IsValidCookie(name, value) || !IsCookieText(path) ||
      path.front() != '/')
    return nullptr;
  const std::string domain = CookieDomain(host, cookie.domain.ToString());
  if (domain.empty())
    return nullptr;
  SoupCookiePtr soup_cookie(soup_cookie_new(name.c_str(), value.c_str(),
                                            domain.c_str(), path.c_str(), -1));
  soup_cookie_set_secure(soup_cookie.get(), cookie.secure);
  soup_cookie_set_http_only(soup_cookie.get(), cookie.httponly);
  soup_cookie_set_same_site_policy(soup_cookie.get(),
                                   ToSameSitePolicy(cookie.same_site));
  if (cookie.has_expires)
    SetExpiry(soup_cookie.get(), cookie.expires);
  return soup_cookie;
}

CefCookie ToCefCookie(SoupCookie* cookie) {
  CefCookie out;
  out.name = soup_cookie_get_name(cookie);
  out.value = soup_cookie_get_value(cookie);
  out.domain = soup_cookie_get_domain(cookie);
  out.path = soup_cookie_get_path(cookie);
  out.secure = soup_cookie_get_secure(cookie);
  out.httponly = soup_cookie_get_http_only(cookie);
  out.same_site = FromSameSitePolicy(soup_cookie_get_same_site_policy(cookie));
  if (GDateTime* expires = soup_cookie_get_expires(cookie)) {
    out.has_expires = true;
    out.expires = cef_basetime_from_timet(g_date_time_to_unix(expires));
  }
  return out;
}

SoupCookieList AdoptCookieList(GList* cookies) {
  SoupCookieList list;
  for (GList* item = cookies; item; item = item->next)
    list.emplace_back(static_cast<SoupCookie*>(item->data));
  g_list_free(cookies);
  return list;
}

}  // namespace platform::net
