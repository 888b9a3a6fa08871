// HTTP requests made by the system itself through the browser's network
// stack.
//
// Threading: create on the UI thread (a request created elsewhere fails at
// once, with its completion still on the UI thread); the client's callbacks
// run on the UI thread. The request keeps itself alive until it has
// completed.
#ifndef PLATFORM_INCLUDE_CEF_URLREQUEST_H_
#define PLATFORM_INCLUDE_CEF_URLREQUEST_H_

#include <cstddef>
#include <cstdint>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_request.h"
#include "include/cef_response.h"
#include "include/cef_string.h"
#include "include/cef_urlrequest_types.h"

class CefURLRequestClient;

class CefAuthCallback : public virtual CefBaseRefCounted {
 public:
  virtual void Continue(const CefString& username,
                        const CefString& password) = 0;
  virtual void Cancel() = 0;
};

class CefURLRequest : public virtual CefBaseRefCounted {
 public:
  // Starts |request|; |request_context| is unused here (one profile).
  static CefRefPtr<CefURLRequest> Create(CefRefPtr<CefRequest> request,
                                         CefRefPtr<CefURLRequestClient> client,
                                         void* request_context);

  virtual CefRefPtr<CefRequest> GetRequest() = 0;
  virtual CefRefPtr<CefURLRequestClient> GetClient() = 0;
  virtual cef_urlrequest_status_t GetRequestStatus() = 0;
  // ERR_NONE unless the request failed or was cancelled.
  virtual cef_errorcode_t GetRequestError() = 0;
  // The response once headers arrived (its status is the HTTP status,
  // which is not interpreted); null before.
  virtual CefRefPtr<CefResponse> GetResponse() = 0;
  virtual bool ResponseWasCached() = 0;
  virtual void Cancel() = 0;
};

class CefURLRequestClient : public virtual CefBaseRefCounted {
 public:
  // Once, when the request succeeded, failed or was cancelled.
  virtual void OnRequestComplete(CefRefPtr<CefURLRequest> request) = 0;
  virtual void OnUploadProgress(CefRefPtr<CefURLRequest> request,
                                int64_t current,
                                int64_t total) = 0;
  virtual void OnDownloadProgress(CefRefPtr<CefURLRequest> request,
                                  int64_t current,
                                  int64_t total) = 0;
  virtual void OnDownloadData(CefRefPtr<CefURLRequest> request,
                              const void* data,
                              size_t data_length) = 0;
  // True when the client will call |callback| (or has); false cancels.
  virtual bool GetAuthCredentials(bool isProxy,
                                  const CefString& host,
                                  int port,
                                  const CefString& realm,
                                  const CefString& scheme,
                                  CefRefPtr<CefAuthCallback> callback) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_URLREQUEST_H_
