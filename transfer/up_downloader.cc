/*
 * Gathers the body of a CEF URL request in memory and hands it, with the final status, to a
 * one-shot callback. Chunks are appended until completion, which reports success or an error text.
 * An optional time limit cancels a pending request; the cancelled request then ends through the
 * same completion step, which reports a timeout instead.
 */
#include "transfer/up_downloader.h"

#include <utility>

#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_task.h"

namespace client::tavri {

UpDownloader::UpDownloader(CompletionCallback callback)
    : callback_(std::move(callback)) {}

UpDownloader::~UpDownloader() = default;

void UpDownloader::LimitTime(CefRefPtr<CefURLRequest> request, int timeout_ms) {
  REQUIRE_UI_THREAD();
  // A request that has already ended is not kept, as no later completion would clear request_.
  if (!request || request->GetRequestStatus() != UR_IO_PENDING)
    return;
  request_ = request;
  // The weak pointer makes the task lapse if this object is gone before the limit.
  CefPostDelayedTask(
      TID_UI,
      base::BindOnce(&UpDownloader::TimeOut, weak_factory_.GetWeakPtr()),
      timeout_ms);
}

void UpDownloader::TimeOut() {
  // Completion clears request_, so a timer that fires afterwards does nothing.
  if (!request_)
    return;
  // Set before Cancel, so that the completion it brings about already sees the flag.
  timed_out_ = true;
  request_->Cancel();
}

void UpDownloader::FailToStart() {
  Report(UR_FAILED, ERR_FAILED);
}

void UpDownloader::OnRequestComplete(CefRefPtr<CefURLRequest> request) {
  REQUIRE_UI_THREAD();
  TAVRI_LOG_ENTRY();
  request_ = nullptr;
  const cef_urlrequest_status_t status = request->GetRequestStatus();
  // The flag outranks the request's own status: the error text ends in -7, ERR_TIMED_OUT, not in
  // the code for a cancelled request.
  if (timed_out_) {
    Report(UR_FAILED, ERR_TIMED_OUT);
    return;
  }
  Report(status, status == UR_SUCCESS ? 0 : request->GetRequestError());
}

void UpDownloader::Report(cef_urlrequest_status_t status, int error_code) {
  // Running the callback empties it, so a second report ends here.
  if (!callback_)
    return;
  if (status == UR_SUCCESS) {
    std::move(callback_).Run(UR_SUCCESS, body_, CefString());
    return;
  }
  // A failure still passes on whatever part of the body had arrived.
  std::move(callback_).Run(
      status, body_,
      "Download failed, error code:" + std::to_string(error_code));
}

void UpDownloader::OnUploadProgress(CefRefPtr<CefURLRequest> request,
                                    int64_t current,
                                    int64_t total) {}

void UpDownloader::OnDownloadProgress(CefRefPtr<CefURLRequest> request,
                                      int64_t current,
                                      int64_t total) {}

void UpDownloader::OnDownloadData(CefRefPtr<CefURLRequest> request,
                                  const void* data,
                                  size_t data_length) {
  // Appended by length, so zero bytes in the data are kept.
  body_.append(static_cast<const char*>(data), data_length);
}

bool UpDownloader::GetAuthCredentials(bool isProxy,
                                      const CefString& host,
                                      int port,
                                      const CefString& realm,
                                      const CefString& scheme,
                                      CefRefPtr<CefAuthCallback> callback) {
  // Released without an answer: the platform cancels the authentication.
  return true;
}

}  // namespace client::tavri
