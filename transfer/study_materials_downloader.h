// Saves a class's study materials into a folder the user chose: at most ten
// downloads at a time, each file checked against its expected size, and
// one "StudyMaterialsCallback" push with the outcome and the list of what
// did not arrive. While a batch runs, the main context's study-materials
// flag is set (the window's close flow asks the page first then).
//
// Names from the page never lead outside the chosen folder: an item whose
// "folder" is not a relative path of plain names, or whose file name is not
// one plain name, fails alone and the rest of the batch goes on.
//
// Threading: made anywhere; StartDownloading and StopDownloading run on
// |task_runner| (the query handler's task thread), where every member is
// touched: download results (on the transfer threads) post themselves
// there. StopDownloading blocks the task thread until every download thread
// has ended (about a second at most).
#ifndef TRANSFER_STUDY_MATERIALS_DOWNLOADER_H_
#define TRANSFER_STUDY_MATERIALS_DOWNLOADER_H_

#include <atomic>
#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "include/base/cef_callback.h"
#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_task.h"
#include "include/cef_values.h"
#include "transfer/page_push.h"
#include "transfer/tavri_curl.h"

namespace client::browser::tavri {

class StudyMaterialsDownloader : public CefBaseRefCounted {
 public:
  static constexpr size_t kMaxRunning = 10;
  // Item codes in "fail_urls".
  static constexpr int kItemFailed = -1;
  static constexpr int kItemFolderFailed = -2;

  // Tells the owner (the main context's SetDownloadingSM) whether a batch
  // runs; called on the task thread.
  using DownloadingFlag = base::RepeatingCallback<void(bool)>;

  StudyMaterialsDownloader(const CefRefPtr<CefBrowser>& browser,
                           const CefRefPtr<CefTaskRunner>& task_runner,
                           PagePush push,
                           DownloadingFlag set_downloading);
  StudyMaterialsDownloader(const StudyMaterialsDownloader&) = delete;
  StudyMaterialsDownloader& operator=(const StudyMaterialsDownloader&) = delete;

  // For owners (and tests) with other needs than the defaults.
  void SetTransferLimits(const client::tavri::TavriCurl::Limits& limits) {
    limits_ = limits;
  }

  // A new batch of |files_list| items ({"fileUrl", "folder", "fileName",
  // "fileSize"}) into |folder| (empty: the user chose none); the outcome is
  // pushed to |frame|.
  void StartDownloading(const CefRefPtr<CefListValue>& files_list,
                        const CefString& folder,
                        const CefRefPtr<CefFrame>& frame);
  // Stops the batch; with a |frame|, pushes what did not arrive to the
  // batch's frame. A null frame stops without a push (the owner's end).
  void StopDownloading(const CefRefPtr<CefFrame>& frame);

 private:
  using Failure = std::tuple<CefString, CefString, int>;

  ~StudyMaterialsDownloader() override;

  // Starts one item; false when it failed before a download started (its
  // folder could not be made, or would lie outside the chosen one).
  bool Download(const CefRefPtr<CefDictionaryValue>& item);
  // A download's result, bound with its batch, its place in the batch and
  // its item's file name and expected size.
  void NewDownloadFinished(int batch,
                           int key,
                           CefString file_name,
                           int64_t file_size,
                           cef_urlrequest_status_t status,
                           const CefString& result,
                           const CefString& error);
  // Takes waiting items until one download has started.
  void StartNextWaiting();
  void PushOutcome(const CefRefPtr<CefFrame>& frame,
                   int code,
                   const char* error_msg,
                   const std::list<Failure>& failures);
  void Push(const CefRefPtr<CefFrame>& frame,
            CefRefPtr<CefDictionaryValue> params);
  // The params of a push.
  static CefRefPtr<CefDictionaryValue>
  Outcome(int code, const char* error_msg, const std::list<Failure>& failures);
  // Stops every transfer, waiting for their threads.
  void StopTransfers();
  // Stops every transfer and forgets the batch; the thread of the caller.
  void StopAll();

  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  CefRefPtr<CefTaskRunner> task_runner_;
  CefRefPtr<CefListValue> pending_;
  int total_ = 0;
  CefString base_folder_;
  // Every download started in this batch, by its place in the batch.
  std::list<std::pair<int, CefRefPtr<client::tavri::TavriCurl>>> transfers_;
  std::list<Failure> failures_;
  std::list<CefString> finished_;
  // Places of the downloads whose result has come.
  std::set<int> reported_;
  std::atomic<bool> stopped_{false};
  // Results of an earlier batch are dropped.
  int batch_ = 0;
  int next_key_ = 0;
  const PagePush push_;
  const DownloadingFlag set_downloading_;
  client::tavri::TavriCurl::Limits limits_;

  IMPLEMENT_REFCOUNTING(StudyMaterialsDownloader);
};

}  // namespace client::browser::tavri

#endif  // TRANSFER_STUDY_MATERIALS_DOWNLOADER_H_
