// An HTTP request as handlers and URL requests see it.
//
// Threading: one thread at a time; read-only requests (those handed to
// handlers for information) ignore changes.
#ifndef PLATFORM_INCLUDE_CEF_REQUEST_H_
#define PLATFORM_INCLUDE_CEF_REQUEST_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

// Models an HTTP request as abstract, reference-counted interfaces. A CefRequest carries the
// address, method, referrer and headers, and may hold a CefPostData, which is a list of elements
// that are each empty, bytes or a file. Instances come from the static Create() functions, and
// navigation, resource and scheme handlers receive the same CefRequest type.
enum cef_postdataelement_type_t {
  PDE_TYPE_EMPTY,
  PDE_TYPE_BYTES,
  PDE_TYPE_FILE,
};

// Values follow position from 0 to 17; the explicit 19 then skips 18, which makes the last one 20.
// A name inserted in the middle would renumber those after it.
enum cef_resource_type_t {
  RT_MAIN_FRAME,
  RT_SUB_FRAME,
  RT_STYLESHEET,
  RT_SCRIPT,
  RT_IMAGE,
  RT_FONT_RESOURCE,
  RT_SUB_RESOURCE,
  RT_OBJECT,
  RT_MEDIA,
  RT_WORKER,
  RT_SHARED_WORKER,
  RT_PREFETCH,
  RT_FAVICON,
  RT_XHR,
  RT_PING,
  RT_SERVICE_WORKER,
  RT_CSP_REPORT,
  RT_PLUGIN_RESOURCE,
  RT_NAVIGATION_PRELOAD_MAIN_FRAME = 19,
  RT_NAVIGATION_PRELOAD_SUB_FRAME,
};

// Plain values with gaps, not bits: TT_AUTO_SUBFRAME (3) shares a bit with TT_EXPLICIT (1), so
// compare with ==, not with a mask.
enum cef_transition_type_t {
  TT_LINK = 0,
  TT_EXPLICIT = 1,
  TT_AUTO_SUBFRAME = 3,
  TT_MANUAL_SUBFRAME = 4,
  TT_FORM_SUBMIT = 7,
  TT_RELOAD = 8,
};

class CefPostDataElement : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefPostDataElement> Create();

  virtual bool IsReadOnly() = 0;
  virtual void SetToEmpty() = 0;
  virtual void SetToFile(const CefString& file_name) = 0;
  virtual void SetToBytes(size_t size, const void* bytes) = 0;
  virtual cef_postdataelement_type_t GetType() = 0;
  virtual CefString GetFile() = 0;
  // Gives the size to allocate before GetBytes, which cuts the data short when the buffer is
  // smaller.
  virtual size_t GetBytesCount() = 0;
  // Copies up to |size| bytes; returns the number copied.
  virtual size_t GetBytes(size_t size, void* bytes) = 0;
};

class CefPostData : public virtual CefBaseRefCounted {
 public:
  using ElementVector = std::vector<CefRefPtr<CefPostDataElement>>;

  static CefRefPtr<CefPostData> Create();

  virtual bool IsReadOnly() = 0;
  virtual size_t GetElementCount() = 0;
  // The vector receives references to the elements, not copies of their bytes.
  virtual void GetElements(ElementVector& elements) = 0;
  virtual bool RemoveElement(CefRefPtr<CefPostDataElement> element) = 0;
  virtual bool AddElement(CefRefPtr<CefPostDataElement> element) = 0;
  virtual void RemoveElements() = 0;
};

class CefRequest : public virtual CefBaseRefCounted {
 public:
  using HeaderMap = std::multimap<CefString, CefString>;

  static CefRefPtr<CefRequest> Create();

  virtual bool IsReadOnly() = 0;
  virtual CefString GetURL() = 0;
  virtual void SetURL(const CefString& url) = 0;
  // "GET" unless post data is set, then "POST", unless set explicitly.
  virtual CefString GetMethod() = 0;
  virtual void SetMethod(const CefString& method) = 0;
  virtual void SetReferrer(const CefString& referrer_url, int policy) = 0;
  virtual CefString GetReferrerURL() = 0;
  virtual CefRefPtr<CefPostData> GetPostData() = 0;
  virtual void SetPostData(CefRefPtr<CefPostData> post_data) = 0;
  // A multimap, so a header that occurs twice can keep two entries, while GetHeaderByName returns
  // a single string.
  virtual void GetHeaderMap(HeaderMap& header_map) = 0;
  virtual void SetHeaderMap(const HeaderMap& header_map) = 0;
  // Case-insensitive name; empty when absent.
  virtual CefString GetHeaderByName(const CefString& name) = 0;
  virtual void SetHeaderByName(const CefString& name,
                               const CefString& value,
                               bool overwrite) = 0;
  // Takes four parts in one call; the referrer and flags are not among them and need their own
  // setters.
  virtual void Set(const CefString& url,
                   const CefString& method,
                   CefRefPtr<CefPostData> post_data,
                   const HeaderMap& header_map) = 0;
  virtual int GetFlags() = 0;
  virtual void SetFlags(int flags) = 0;
  // This interface has no setter for the resource or transition type, so code that builds a
  // request cannot choose them here.
  virtual cef_resource_type_t GetResourceType() = 0;
  virtual cef_transition_type_t GetTransitionType() = 0;
  // Unique per request within the process; 0 for requests made by Create().
  virtual uint64_t GetIdentifier() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_REQUEST_H_
