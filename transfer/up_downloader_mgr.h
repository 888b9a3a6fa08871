// Small API requests of the system (the recording upload protocol, the
// domain configuration, the update service) through the browser's own
// network stack, issued from its main frame; and the one libcurl download
// an owner may have running at a time. Each owner makes its own manager.
//
// Threading: NewGetReq and NewPostReq may be called from any thread; they
// create their request on the manager's thread (the UI thread for every
// owner), where the callback runs too. NewCurlDownloadFile and
// CleanDownloading run on the owner's one thread; the download's callback
// runs on the download thread.
#ifndef TRANSFER_UP_DOWNLOADER_MGR_H_
#define TRANSFER_UP_DOWNLOADER_MGR_H_

#include <string>

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_task.h"
#include "transfer/tavri_curl.h"
#include "transfer/up_downloader.h"

namespace client::tavri {

class UpDownloaderMgr : public CefBaseRefCounted {
 public:
  // API answers are small: a request that has not completed after this
  // long is given up (reported as failed, error code -7).
  static constexpr int kDefaultRequestTimeoutMs = 30000;

  UpDownloaderMgr(CefRefPtr<CefBrowser> browser, cef_thread_id_t thread);
  UpDownloaderMgr(const UpDownloaderMgr&) = delete;
  UpDownloaderMgr& operator=(const UpDownloaderMgr&) = delete;

  void set_request_timeout_ms(int timeout_ms) {
    request_timeout_ms_ = timeout_ms;
  }

  // A GET with "Content-Type: application/json"; |callback| gets the
  // status, the body (whatever the HTTP status) and an error text. Without
  // a main frame (the browser is closing) it reports UR_FAILED with
  // "main frame is null" at once.
  void NewGetReq(const CefString& url, CompletionCallback callback);
  // A POST of |body| as JSON; reported as NewGetReq.
  void NewPostReq(const CefString& url,
                  const std::string& body,
                  CompletionCallback callback);
  // A libcurl download of |url| into |folder| (the name taken from the
  // URL), refused with "Another downloading is running" while the last one
  // runs.
  void NewCurlDownloadFile(const CefString& url,
                           const CefString& folder,
                           CompletionCallback callback);
  // Stops the current download (waiting for its thread) and drops it.
  void CleanDownloading();

 private:
  ~UpDownloaderMgr() override;

  void Send(CefRefPtr<CefRequest> request, CompletionCallback callback);

  CefRefPtr<CefBrowser> browser_;
  const cef_thread_id_t thread_;
  CefRefPtr<TavriCurl> download_;
  int request_timeout_ms_ = kDefaultRequestTimeoutMs;

  IMPLEMENT_REFCOUNTING(UpDownloaderMgr);
};

}  // namespace client::tavri

#endif  // TRANSFER_UP_DOWNLOADER_MGR_H_
