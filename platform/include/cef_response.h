// An HTTP response as resource handlers and URL requests fill and read it.
//
// Threading: one thread at a time.
#ifndef PLATFORM_INCLUDE_CEF_RESPONSE_H_
#define PLATFORM_INCLUDE_CEF_RESPONSE_H_

#include <map>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"
#include "include/cef_urlrequest_types.h"

// Carries the head of an HTTP response: a CefResourceHandler is given one in GetResponseHeaders
// and fills in status, MIME type and headers. The body is not part of it; the bytes go through
// CefResourceHandler::Read and the length through a separate parameter.
class CefResponse : public virtual CefBaseRefCounted {
 public:
  using HeaderMap = std::multimap<CefString, CefString>;

  static CefRefPtr<CefResponse> Create();

  virtual bool IsReadOnly() = 0;
  // Kept apart from the status: this is a cef_errorcode_t, while GetStatus gives a plain number
  // such as 404.
  virtual cef_errorcode_t GetError() = 0;
  virtual void SetError(cef_errorcode_t error) = 0;
  virtual int GetStatus() = 0;
  virtual void SetStatus(int status) = 0;
  virtual CefString GetStatusText() = 0;
  virtual void SetStatusText(const CefString& status_text) = 0;
  virtual CefString GetMimeType() = 0;
  virtual void SetMimeType(const CefString& mime_type) = 0;
  virtual CefString GetCharset() = 0;
  virtual void SetCharset(const CefString& charset) = 0;
  virtual CefString GetHeaderByName(const CefString& name) = 0;
  virtual void SetHeaderByName(const CefString& name,
                               const CefString& value,
                               bool overwrite) = 0;
  // Repeated headers such as Set-Cookie can keep one entry each here.
  virtual void GetHeaderMap(HeaderMap& header_map) = 0;
  virtual void SetHeaderMap(const HeaderMap& header_map) = 0;
  virtual CefString GetURL() = 0;
  virtual void SetURL(const CefString& url) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_RESPONSE_H_
