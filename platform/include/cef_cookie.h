// The browser's cookie store.
//
// Threading: any thread; callbacks run on the UI thread.
#ifndef PLATFORM_INCLUDE_CEF_COOKIE_H_
#define PLATFORM_INCLUDE_CEF_COOKIE_H_

#include <vector>

#include "include/cef_base_ref_counted.h"
#include "include/cef_callback.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"
#include "include/cef_time.h"

enum cef_cookie_same_site_t {
  CEF_COOKIE_SAME_SITE_UNSPECIFIED,
  CEF_COOKIE_SAME_SITE_NO_RESTRICTION,
  CEF_COOKIE_SAME_SITE_LAX_MODE,
  CEF_COOKIE_SAME_SITE_STRICT_MODE,
};

enum cef_cookie_priority_t {
  CEF_COOKIE_PRIORITY_LOW = -1,
  CEF_COOKIE_PRIORITY_MEDIUM = 0,
  CEF_COOKIE_PRIORITY_HIGH = 1,
};

struct CefCookie {
  CefString name;
  CefString value;
  // Empty for a host cookie of the URL's host; ".example.com" for a domain
  // cookie.
  CefString domain;
  CefString path;
  bool secure = false;
  bool httponly = false;
  CefBaseTime creation;
  CefBaseTime last_access;
  bool has_expires = false;
  CefBaseTime expires;
  cef_cookie_same_site_t same_site = CEF_COOKIE_SAME_SITE_UNSPECIFIED;
  cef_cookie_priority_t priority = CEF_COOKIE_PRIORITY_MEDIUM;
};

class CefSetCookieCallback : public virtual CefBaseRefCounted {
 public:
  virtual void OnComplete(bool success) = 0;
};

class CefDeleteCookiesCallback : public virtual CefBaseRefCounted {
 public:
  virtual void OnComplete(int num_deleted) = 0;
};

class CefCookieVisitor : public virtual CefBaseRefCounted {
 public:
  // Return false to stop visiting.
  virtual bool Visit(const CefCookie& cookie,
                     int count,
                     int total,
                     bool& deleteCookie) = 0;
};

class CefCookieManager : public virtual CefBaseRefCounted {
 public:
  // The store of the profile, persistent across runs. Null before
  // CefInitialize. |callback|, when given, runs once the store is ready.
  static CefRefPtr<CefCookieManager> GetGlobalManager(
      CefRefPtr<CefCompletionCallback> callback);

  virtual bool VisitAllCookies(CefRefPtr<CefCookieVisitor> visitor) = 0;
  virtual bool VisitUrlCookies(const CefString& url,
                               bool includeHttpOnly,
                               CefRefPtr<CefCookieVisitor> visitor) = 0;
  // Sets |cookie| for |url|; false at once for an invalid URL or cookie,
  // or a domain that is a public suffix (".com"). The store keeps expiry
  // dates up to 2038-01-19 03:14:07 UTC: a later one is stored as that.
  virtual bool SetCookie(const CefString& url,
                         const CefCookie& cookie,
                         CefRefPtr<CefSetCookieCallback> callback) = 0;
  // Empty |url| and |cookie_name| delete every cookie.
  virtual bool DeleteCookies(const CefString& url,
                             const CefString& cookie_name,
                             CefRefPtr<CefDeleteCookiesCallback> callback) = 0;
  virtual bool FlushStore(CefRefPtr<CefCompletionCallback> callback) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_COOKIE_H_
