// Serves one request from native code (scheme handlers, internal pages).
//
// Threading: Open, GetResponseHeaders, Read and Cancel run on a platform
// worker thread, never on the UI thread; one request at a time per handler.
#ifndef PLATFORM_INCLUDE_CEF_RESOURCE_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_RESOURCE_HANDLER_H_

#include <cstdint>

#include "include/cef_base_ref_counted.h"
#include "include/cef_callback.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_request.h"
#include "include/cef_response.h"

class CefResourceReadCallback : public virtual CefBaseRefCounted {
 public:
  // Completes a Read that returned true with bytes_read 0: the number of
  // bytes now in the buffer, 0 at the end, negative for an error.
  virtual void Continue(int bytes_read) = 0;
};

class CefResourceHandler : public virtual CefBaseRefCounted {
 public:
  // Decides at once (|handle_request| true) or later through |callback|.
  // False cancels the request.
  virtual bool Open(CefRefPtr<CefRequest> request,
                    bool& handle_request,
                    CefRefPtr<CefCallback> callback) {
    return false;
  }
  // Fills the status, MIME type and headers; |response_length| -1 when
  // unknown. A non-empty |redirectUrl| redirects.
  virtual void GetResponseHeaders(CefRefPtr<CefResponse> response,
                                  int64_t& response_length,
                                  CefString& redirectUrl) = 0;
  // Copies up to |bytes_to_read| bytes. False (with bytes_read 0) ends the
  // response; true with bytes_read 0 waits for |callback|.
  virtual bool Read(void* data_out,
                    int bytes_to_read,
                    int& bytes_read,
                    CefRefPtr<CefResourceReadCallback> callback) {
    return false;
  }
  virtual void Cancel() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_RESOURCE_HANDLER_H_
