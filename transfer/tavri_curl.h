// One HTTP job on libcurl's easy interface: a background download into a
// file, a background upload of a file as a request body, or a blocking
// one-shot request.
//
// Background jobs run on a worker thread that the object owns; their
// callbacks run on that thread, and owners post onward to their own
// threads. StopDownloading, StopUploadingPPT and the destructor wait for
// the worker (at most about a second, the progress tick at which libcurl
// looks at the stop flags); the last reference may be dropped on any
// thread, also by the worker's own callback.
//
// The one-shot requests block the calling thread until libcurl is done;
// each uses its own easy handle and keeps no state between calls, so they
// may run on any thread but the UI thread (checked), except the start-up
// probe that runs before any window exists.
//
// No transfer waits without end: connecting is limited, and a transfer that
// stalls (no byte for a while, a server that never answers) gives up; a
// transfer that moves stays as long as it needs. See Limits.
#ifndef TRANSFER_TAVRI_CURL_H_
#define TRANSFER_TAVRI_CURL_H_

#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <thread>
#include <utility>

#include "include/base/cef_callback.h"
#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"
#include "include/cef_urlrequest_types.h"
#include "include/cef_values.h"

namespace client::tavri {

class TavriCurl : public CefBaseRefCounted {
 public:
  using FormFields = std::list<std::pair<std::string, std::string>>;
  // (status, result, error): UR_SUCCESS with the file's path; UR_FAILED
  // with the url and the error text (empty for an HTTP status other than
  // 200), or with the file's path when the file arrived with another size
  // than SetExpectedSize named.
  using DownloadCallback = base::OnceCallback<
      void(cef_urlrequest_status_t, const CefString&, const CefString&)>;
  // (name, result): "onUploadFileComplete" and {"code", "msg"[, "id"]}.
  using UploadCallback =
      base::OnceCallback<void(const CefString&,
                              const CefRefPtr<CefDictionaryValue>&)>;

  // Result codes of an upload; a completed transfer reports its HTTP status
  // (>= 0) instead, whatever its value.
  static constexpr int kUploadMissingParam = -300;
  static constexpr int kUploadOpenFailed = -301;
  static constexpr int kUploadInitFailed = -302;
  static constexpr int kUploadTransferFailed = -303;

  struct Limits {
    // Connecting (name lookup, TCP, TLS) gives up after this.
    long connect_timeout_ms = 30000;
    // A transfer that moves less than one byte a second for this long
    // gives up: a server that never answers, or stops sending. libcurl
    // averages the speed over a few seconds, so a transfer that moved
    // before it stalled gives up up to about five seconds later.
    long stall_timeout_s = 60;
  };

  // (bytes moved, bytes in all or 0 while unknown), on the worker thread.
  using ProgressCallback = base::RepeatingCallback<void(int64_t, int64_t)>;

  // A download job of |url| into |folder|. With an empty |file_name| the
  // name is the URL's last path segment (decoded, without its query). A
  // name that is not one plain file name ("..", "a/b", empty) fails the
  // download: nothing is written outside |folder|.
  TavriCurl(DownloadCallback callback,
            const CefString& url,
            const CefString& file_name,
            const CefString& folder);
  // A one-shot request to |url| with |fields| (copied) as its form fields.
  TavriCurl(const CefString& url, const FormFields& fields);
  // A reachability probe of |host|.
  explicit TavriCurl(const std::string& host);
  // An upload job (AsyncUploadFile).
  TavriCurl();

  TavriCurl(const TavriCurl&) = delete;
  TavriCurl& operator=(const TavriCurl&) = delete;

  // Set before starting a job.
  void SetLimits(const Limits& limits) { limits_ = limits; }
  // Told of a background job's progress whenever more bytes have moved.
  void SetProgressCallback(ProgressCallback callback) {
    progress_callback_ = std::move(callback);
  }
  // The size the downloaded file must have to count as arrived; -1 (the
  // default) takes any size the server announced.
  void SetExpectedSize(int64_t bytes) { expected_size_ = bytes; }

  // Background download. The file is written under a temporary name in the
  // target folder and takes its own name only once it is complete, so a
  // file of that name is never a partial one; a stopped or failed download
  // leaves nothing behind. A second call while one runs only logs.
  void StartDownload();
  bool Downloading() const { return downloading_; }
  // Stops a running download (its file is removed and no callback runs)
  // and waits for its thread.
  void StopDownloading();
  // Only asks the download to stop, without waiting: an owner stopping many
  // asks them all first, so that they end together.
  void RequestStopDownloading() { stop_download_ = true; }
  CefString GetUrl() const { return url_; }
  CefString GetFileName() const { return file_name_; }

  // Background upload of params "filePath" to "url" with the header lines
  // of "header" (all three and "id" required), reported once through
  // |callback| with a result code. A file whose size changes while it is
  // sent fails (-303) rather than going out half. One upload per object.
  void AsyncUploadFile(const CefRefPtr<CefDictionaryValue>& params,
                       UploadCallback callback);
  // Stops a running upload and waits for its thread; the aborted transfer
  // may still report -303.
  void StopUploadingPPT();

  // A GET of the url whose body is a multipart form of the form fields
  // followed by one empty part (so there is always a body). A URL without a
  // scheme is sent over http. Bounded by a short time-out, since nobody
  // waits for the answer. True exactly when the transfer completed with
  // status 200.
  bool SendGetRequest();
  // A POST of the first form field's value as a JSON body, with the same
  // limits as SendGetRequest. True exactly on status 200.
  bool SendPostRequest();
  // A multipart POST of the form fields followed by the file at |path| as
  // the part |field_name|. A URL without a scheme is sent over http. True
  // exactly when the transfer completed with status 200.
  bool UploadFile(const std::string& path, const char* field_name);

  // One transfer to the bare host; true when libcurl completed it, whatever
  // the HTTP status.
  bool ResolveHost();

 private:
  struct DownloadOutcome;

  ~TavriCurl() override;

  void DownloadThread();
  DownloadOutcome Fetch();
  void UploadThread(CefRefPtr<CefDictionaryValue> params,
                    UploadCallback callback);
  // The result dictionary of an upload.
  CefRefPtr<CefDictionaryValue> Upload(CefRefPtr<CefDictionaryValue> params);
  // Tells the progress callback of |done| bytes when they are new; the
  // stop flag's answer for libcurl.
  int OnProgress(int64_t done, int64_t total, bool stop);
  // Waits for |thread| unless it is the calling thread, which is then
  // finishing its own last step and is let go.
  static void Finish(std::thread& thread);

  static size_t write_data(char* ptr, size_t size, size_t nmemb, void* data);
  static int check_down_quit(void* data,
                             int64_t dltotal,
                             int64_t dlnow,
                             int64_t ultotal,
                             int64_t ulnow);
  static int check_up_quit(void* data,
                           int64_t dltotal,
                           int64_t dlnow,
                           int64_t ultotal,
                           int64_t ulnow);

  std::thread download_thread_;
  std::thread upload_thread_;
  DownloadCallback completion_callback_;
  // Set at construction, read from any thread afterwards.
  CefString url_;
  CefString file_name_;
  CefString file_path_;
  std::atomic<bool> downloading_{false};
  std::atomic<bool> stop_download_{false};
  std::atomic<bool> stop_upload_{false};
  FormFields form_fields_;
  std::string host_;
  Limits limits_;
  int64_t expected_size_ = -1;
  ProgressCallback progress_callback_;
  // Bytes moved as last told; the worker's own.
  int64_t progress_told_ = 0;

  IMPLEMENT_REFCOUNTING(TavriCurl);
};

}  // namespace client::tavri

#endif  // TRANSFER_TAVRI_CURL_H_
