// One entry of a browser's navigation history: the page it shows now.
//
// Threading: a snapshot; any thread.
#ifndef PLATFORM_INCLUDE_CEF_NAVIGATION_ENTRY_H_
#define PLATFORM_INCLUDE_CEF_NAVIGATION_ENTRY_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_ssl_status.h"
#include "include/cef_string.h"

class CefNavigationEntry : public virtual CefBaseRefCounted {
 public:
  virtual bool IsValid() = 0;
  // The address as the system shows it ("http://tests/..." for internal
  // pages).
  virtual CefString GetURL() = 0;
  virtual CefString GetDisplayURL() = 0;
  // The address first asked for, before redirects.
  virtual CefString GetOriginalURL() = 0;
  virtual CefString GetTitle() = 0;
  // 0 when the page came from no HTTP response.
  virtual int GetHTTPStatusCode() = 0;
  // Null when the page came over no connection (internal and data pages).
  virtual CefRefPtr<CefSSLStatus> GetSSLStatus() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_NAVIGATION_ENTRY_H_
