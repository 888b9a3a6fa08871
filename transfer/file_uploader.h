// Uploads of the user's recordings to the service, one protocol run per
// upload id chosen by the page: "uploadInit" (a file id and a storage
// address), the transfer of the whole file to that address, and
// "uploadComplete"; the page hears the outcome from one push
// "UploadFileComplete" with its id. Cancel stops a run at any step and sends
// "uploadCancel"; a cancelled run pushes nothing, whatever answers still
// arrive for it. Several ids may run at once; an id that runs is not
// started twice.
//
// Threading: made anywhere; Start, Cancel and Shutdown run on |task_runner|
// (the query handler's task thread), where every step runs and every map is
// touched: answers of the API requests (UI thread) and of the transfers
// (their own threads) post themselves there. Cancel blocks the task thread
// until a running transfer has stopped (about a second at most).
#ifndef TRANSFER_FILE_UPLOADER_H_
#define TRANSFER_FILE_UPLOADER_H_

#include <map>
#include <string>

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_task.h"
#include "include/cef_values.h"
#include "transfer/page_push.h"
#include "transfer/tavri_curl.h"
#include "transfer/up_downloader_mgr.h"

namespace client::browser::tavri {

class FileUploader : public CefBaseRefCounted {
 public:
  // Result codes pushed besides 0 (uploaded) and the transfer's own -300
  // to -303.
  static constexpr int kMissingParam = -100;
  static constexpr int kEmptyParam = -101;
  static constexpr int kInitFailed = -200;
  static constexpr int kInitNotJson = -201;
  static constexpr int kInitNotObject = -202;
  static constexpr int kInitIncomplete = -203;
  static constexpr int kInitRefused = -204;
  static constexpr int kCompleteFailed = -400;
  static constexpr int kCompleteLost = -401;

  // |test| picks the upload API's test host ("uploadApiTestHost") over the
  // production one ("uploadApiHost"); |push| reaches the page.
  FileUploader(CefRefPtr<CefBrowser> browser,
               CefRefPtr<CefTaskRunner> task_runner,
               bool test,
               PagePush push);
  FileUploader(const FileUploader&) = delete;
  FileUploader& operator=(const FileUploader&) = delete;

  // For owners (and tests) with other needs than the defaults: the limit of
  // each API request and the limits of the file transfers.
  void SetLimits(int request_timeout_ms,
                 const client::tavri::TavriCurl::Limits& transfer_limits);

  // Begins the upload that |params| describe ("id", "room_id",
  // "user_number", "token", "file_path"); refusals and the final outcome
  // are pushed to |frame|.
  void Start(CefRefPtr<CefDictionaryValue> params, CefRefPtr<CefFrame> frame);
  // Stops the upload |id| wherever it is and tells the service.
  void Cancel(int id);
  // Stops every transfer and forgets every upload, telling nobody: for the
  // owner's end (the transfers' callbacks hold references to this object
  // until they have run).
  void Shutdown();

 private:
  ~FileUploader() override;

  // Each Start of an id is a new attempt; answers that belong to an earlier
  // attempt of the same id (cancelled meanwhile) are dropped.
  bool IsCurrent(int id, int attempt) const;

  void UploadInit(std::string query, int id, int attempt);
  void UploadInited(int id,
                    int attempt,
                    cef_urlrequest_status_t status,
                    const CefString& response,
                    const CefString& error);
  void Upload(std::string upload_url, std::string fid, int id, int attempt);
  void UploadFinish(int attempt,
                    const CefString& name,
                    const CefRefPtr<CefDictionaryValue>& result);
  void UploadComplete(int id,
                      int attempt,
                      cef_urlrequest_status_t status,
                      const CefString& response,
                      const CefString& error);
  void UploadCanceled(int id,
                      cef_urlrequest_status_t status,
                      const CefString& response,
                      const CefString& error);
  void UploadResultCallback(int code, int id, std::string fid);
  // A refusal of Start: "code", "msg" and, when |id| >= 0, "id".
  void PushRefusal(CefRefPtr<CefFrame> frame,
                   int code,
                   const char* msg,
                   int id);
  // The base URL of the upload API with |path|.
  std::string Endpoint(const char* path) const;

  CefRefPtr<CefTaskRunner> task_runner_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<client::tavri::UpDownloaderMgr> request_manager_;
  std::map<int, CefRefPtr<client::tavri::TavriCurl>> transfers_;
  std::map<int, CefRefPtr<CefDictionaryValue>> params_;
  std::map<int, CefRefPtr<CefFrame>> frames_;
  std::map<int, int> attempts_;
  int last_attempt_ = 0;
  const bool test_;
  const PagePush push_;
  client::tavri::TavriCurl::Limits transfer_limits_;

  IMPLEMENT_REFCOUNTING(FileUploader);
};

}  // namespace client::browser::tavri

#endif  // TRANSFER_FILE_UPLOADER_H_
