/*
 * Sends small JSON requests through the browser's main frame and runs one libcurl download beside
 * them. A GET or POST first moves to the manager's thread, builds its request there and passes it
 * to Send, which creates the UpDownloader that owns the callback and sets the time limit.
 * Downloads take a separate path through |download_|, which NewCurlDownloadFile fills and
 * CleanDownloading empties.
 */
#include "transfer/up_downloader_mgr.h"

#include <utility>

#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/cef_request.h"
#include "include/cef_urlrequest.h"
#include "util/release_on_ui_thread.h"

namespace client::tavri {
namespace {

constexpr char kNoMainFrame[] = "main frame is null";
constexpr char kDownloadRunning[] = "Another downloading is running";

// Shared by GET and POST, so both announce JSON even though a GET has no body.
CefRequest::HeaderMap JsonHeaders() {
  CefRequest::HeaderMap headers;
  headers.emplace("Content-Type", "application/json");
  return headers;
}

}  // namespace

UpDownloaderMgr::UpDownloaderMgr(CefRefPtr<CefBrowser> browser,
                                 cef_thread_id_t thread)
    : browser_(browser), thread_(thread) {}

UpDownloaderMgr::~UpDownloaderMgr() {
  TAVRI_LOG("quit");
  // Its destructor stops a download that still runs.
  download_ = nullptr;
  // The last reference may go on an owner's thread; the browser must not.
  tavri_util::ReleaseOnUiThread(std::move(browser_));
}

void UpDownloaderMgr::NewGetReq(const CefString& url,
                                CompletionCallback callback) {
  // Off the manager's thread the call posts itself and returns, since |callback| has been moved
  // into the task. Binding |this| holds a reference, so the manager outlives the queued task.
  if (!CefCurrentlyOn(thread_)) {
    CefPostTask(thread_, base::BindOnce(&UpDownloaderMgr::NewGetReq, this, url,
                                        std::move(callback)));
    return;
  }
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(url);
  request->SetMethod("GET");
  request->SetHeaderMap(JsonHeaders());
  Send(request, std::move(callback));
}

void UpDownloaderMgr::NewPostReq(const CefString& url,
                                 const std::string& body,
                                 CompletionCallback callback) {
  if (!CefCurrentlyOn(thread_)) {
    CefPostTask(thread_, base::BindOnce(&UpDownloaderMgr::NewPostReq, this, url,
                                        body, std::move(callback)));
    return;
  }
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(url);
  request->SetMethod("POST");
  CefRefPtr<CefPostDataElement> element = CefPostDataElement::Create();
  // The element copies the bytes, so |body| need not outlive this call.
  element->SetToBytes(body.size(), body.data());
  CefRefPtr<CefPostData> post_data = CefPostData::Create();
  post_data->AddElement(element);
  request->SetPostData(post_data);
  request->SetHeaderMap(JsonHeaders());
  Send(request, std::move(callback));
}

void UpDownloaderMgr::Send(CefRefPtr<CefRequest> request,
                           CompletionCallback callback) {
  CefRefPtr<CefFrame> frame = browser_ ? browser_->GetMainFrame() : nullptr;
  if (!frame || !frame->IsValid()) {
    // A GET reports this too: an owner waiting for its answer (the upload
    // protocol) would otherwise wait for ever.
    TAVRI_LOG("main frame is null, url:%s",
              request->GetURL().ToString().c_str());
    // Runs before Send returns, so a caller already on the manager's thread must be ready for its
    // callback inside NewGetReq or NewPostReq.
    std::move(callback).Run(UR_FAILED, CefString(), kNoMainFrame);
    return;
  }
  // From here the client owns the callback, which is why a request that fails to start is reported
  // through FailToStart.
  CefRefPtr<UpDownloader> client = new UpDownloader(std::move(callback));
  CefRefPtr<CefURLRequest> url_request =
      frame->CreateURLRequest(request, client);
  if (!url_request) {
    client->FailToStart();
    return;
  }
  // The platform keeps the request alive until it completes; the client
  // keeps it only to cancel it at its time limit.
  client->LimitTime(url_request, request_timeout_ms_);
}

void UpDownloaderMgr::NewCurlDownloadFile(const CefString& url,
                                          const CefString& folder,
                                          CompletionCallback callback) {
  // A finished download may still be held here; it does not block a new one and is replaced below.
  // The refusal runs the new caller's callback at once and leaves the running download alone.
  if (download_ && download_->Downloading()) {
    TAVRI_LOG("Another downloading is running");
    std::move(callback).Run(UR_FAILED, CefString(), kDownloadRunning);
    return;
  }
  TAVRI_LOG_ENTRY();
  download_ = new TavriCurl(std::move(callback), url, CefString(), folder);
  download_->StartDownload();
}

void UpDownloaderMgr::CleanDownloading() {
  if (!download_)
    return;
  // Stop before dropping the reference; afterwards the empty |download_| lets the next download
  // start.
  download_->StopDownloading();
  download_ = nullptr;
}

}  // namespace client::tavri
