// The client of one API request made through the browser's network stack:
// collects the response body and hands status, body and error text to a
// one-shot callback when the request completes. A request that takes
// longer than its time limit is cancelled and reported as timed out.
//
// Threading: UI thread (where the platform calls a URL request's client);
// the callback runs there.
#ifndef TRANSFER_UP_DOWNLOADER_H_
#define TRANSFER_UP_DOWNLOADER_H_

#include <string>

#include "include/base/cef_callback.h"
#include "include/base/cef_weak_ptr.h"
#include "include/cef_urlrequest.h"

namespace client::tavri {

// (status, result, error) of a request or a download; for a request the
// result is the response body.
using CompletionCallback = base::OnceCallback<
    void(cef_urlrequest_status_t, const CefString&, const CefString&)>;

class UpDownloader : public CefURLRequestClient {
 public:
  explicit UpDownloader(CompletionCallback callback);
  UpDownloader(const UpDownloader&) = delete;
  UpDownloader& operator=(const UpDownloader&) = delete;

  // Cancels |request| when it has not completed after |timeout_ms|; it
  // then completes as UR_FAILED with ERR_TIMED_OUT.
  void LimitTime(CefRefPtr<CefURLRequest> request, int timeout_ms);
  // Reports a request that could not even start (UR_FAILED, ERR_FAILED).
  void FailToStart();

  void OnRequestComplete(CefRefPtr<CefURLRequest> request) override;
  void OnUploadProgress(CefRefPtr<CefURLRequest> request,
                        int64_t current,
                        int64_t total) override;
  void OnDownloadProgress(CefRefPtr<CefURLRequest> request,
                          int64_t current,
                          int64_t total) override;
  void OnDownloadData(CefRefPtr<CefURLRequest> request,
                      const void* data,
                      size_t data_length) override;
  // Supplies no credentials: the authentication is cancelled.
  bool GetAuthCredentials(bool isProxy,
                          const CefString& host,
                          int port,
                          const CefString& realm,
                          const CefString& scheme,
                          CefRefPtr<CefAuthCallback> callback) override;

 private:
  ~UpDownloader() override;
  void TimeOut();
  void Report(cef_urlrequest_status_t status, int error_code);

  CompletionCallback callback_;
  std::string body_;
  // The request while it runs, for the time limit to cancel it.
  CefRefPtr<CefURLRequest> request_;
  bool timed_out_ = false;
  base::WeakPtrFactory<UpDownloader> weak_factory_{this};

  IMPLEMENT_REFCOUNTING(UpDownloader);
};

}  // namespace client::tavri

#endif  // TRANSFER_UP_DOWNLOADER_H_
