/*
 * Runs a batch of downloads through a fixed number of slots. A start fills the slots from the
 * waiting list; each accepted result then settles its item as finished or failed and passes the
 * slot to the next waiting item, until finished and failed items add up to the total. The batch
 * number bound into each callback keeps results of a replaced batch out of the current counts. A
 * stop halts the transfers first, then builds its report from the lists, and only then empties
 * them.
 */
#include "transfer/study_materials_downloader.h"

#include <sys/stat.h>

#include <utility>

#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_file_util.h"
#include "util/release_on_ui_thread.h"
#include "util/safe_path.h"

namespace client::browser::tavri {
namespace {

using client::tavri::TavriCurl;

constexpr char kPushName[] = "StudyMaterialsCallback";

// The expected size; a number too large for an int arrives as a double.
int64_t ExpectedSize(const CefRefPtr<CefDictionaryValue>& item) {
  // 3000000000 is above the int maximum of 2147483647, so it comes as a double. Without a
  // "fileSize", GetInt gives 0 and the item is expected to be empty.
  if (item->GetType("fileSize") == VTYPE_DOUBLE)
    return static_cast<int64_t>(item->GetDouble("fileSize"));
  return item->GetInt("fileSize");
}

// -1 when the file cannot be read.
int64_t SizeOnDisk(const std::string& path) {
  struct stat info = {};
  return stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size)
                                        : -1;
}

}  // namespace

// pending_ starts as an empty list, not null, because the first start already asks for its size.
StudyMaterialsDownloader::StudyMaterialsDownloader(
    const CefRefPtr<CefBrowser>& browser,
    const CefRefPtr<CefTaskRunner>& task_runner,
    PagePush push,
    DownloadingFlag set_downloading)
    : browser_(browser),
      task_runner_(task_runner),
      pending_(CefListValue::Create()),
      push_(std::move(push)),
      set_downloading_(std::move(set_downloading)) {}

StudyMaterialsDownloader::~StudyMaterialsDownloader() {
  // Whatever thread lets go last: nothing of the batch outlives it, and
  // the browser goes on the UI thread.
  StopAll();
  tavri_util::ReleaseOnUiThread(std::move(browser_));
}

void StudyMaterialsDownloader::StartDownloading(
    const CefRefPtr<CefListValue>& files_list,
    const CefString& folder,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG("todo list size:%d, base_dir:%s",
            static_cast<int>(pending_->GetSize()), folder.ToString().c_str());
  if (folder.empty()) {
    PushOutcome(frame, -3, "No folder selected", {});
    return;
  }
  // Only waiting items refuse a new batch. Of 12 items, 10 run and 2 wait, so a start is refused;
  // of 8 none waits, so a new start replaces the batch even while its files are still arriving.
  if (pending_->GetSize() > 0) {
    PushOutcome(frame, -4, "Last downloading not finished", {});
    return;
  }
  // Still-running downloads of the last batch stop with their release; all
  // asked first, so that they end together.
  for (auto& [key, transfer] : transfers_)
    transfer->RequestStopDownloading();
  failures_.clear();
  finished_.clear();
  transfers_.clear();
  reported_.clear();
  // Results bound with the old number are dropped from here on.
  ++batch_;
  frame_ = frame;
  base_folder_ = folder;
  // Items are removed as they start, so the batch works on its own copy of the caller's list.
  pending_ = files_list ? files_list->Copy(false) : CefListValue::Create();
  total_ = static_cast<int>(pending_->GetSize());
  stopped_ = false;
  TAVRI_LOG("total size:%d", total_);
  // An item that fails at its folder adds nothing to transfers_ and uses no slot: of 12 items with
  // the first refused, items 2 to 11 start and one waits.
  while (transfers_.size() < kMaxRunning && pending_->GetSize() > 0) {
    CefRefPtr<CefDictionaryValue> item = pending_->GetDictionary(0);
    // Copied because Remove takes away the value that GetDictionary refers to. An entry that is
    // not a dictionary becomes an empty item, so it still counts towards total_.
    item = item ? item->Copy(false) : CefDictionaryValue::Create();
    pending_->Remove(0);
    Download(item);
  }
  // Fewer failures than items means that at least one download was begun, and its result will
  // carry the batch on. An empty list compares 0 < 0 and goes on to the push below.
  if (static_cast<int>(failures_.size()) < total_) {
    set_downloading_.Run(true);
    return;
  }
  // Every item failed at its folder, or there was none.
  PushOutcome(frame_, -2, "Create directory failed", {});
  failures_.clear();
}

bool StudyMaterialsDownloader::Download(
    const CefRefPtr<CefDictionaryValue>& item) {
  const CefString url = item->GetString("fileUrl");
  const std::string folder = item->GetString("folder").ToString();
  const CefString file_name = item->GetString("fileName");
  const int64_t file_size = ExpectedSize(item);
  std::string target = base_folder_.ToString();
  if (!folder.empty()) {
    if (!tavri_util::IsRelativeSubPath(folder)) {
      TAVRI_LOG("refused folder: %s", folder.c_str());
      failures_.emplace_back(url, file_name, kItemFolderFailed);
      return false;
    }
    target += "/" + folder;
    if (!CefCreateDirectory(target)) {
      TAVRI_LOG("CefCreateDirectory failed:%s", target.c_str());
      failures_.emplace_back(url, file_name, kItemFolderFailed);
      return false;
    }
  }
  // Keys are not reset between batches, so no two downloads of this object share one.
  const int key = next_key_++;
  CefRefPtr<TavriCurl> transfer = new TavriCurl(
      base::BindOnce(&StudyMaterialsDownloader::NewDownloadFinished, this,
                     batch_, key, file_name, file_size),
      url, file_name, target);
  transfer->SetLimits(limits_);
  // The file takes its name only with the right size.
  transfer->SetExpectedSize(file_size);
  // Listed before it starts, so that StopTransfers can reach it.
  transfers_.emplace_back(key, transfer);
  transfer->StartDownload();
  return true;
}

void StudyMaterialsDownloader::NewDownloadFinished(
    int batch,
    int key,
    CefString file_name,
    int64_t file_size,
    cef_urlrequest_status_t status,
    const CefString& result,
    const CefString& error) {
  // Tested on the transfer's thread and again after the post, since a stop may come between the
  // two; this is why the flag is atomic.
  if (stopped_)
    return;
  if (!task_runner_->BelongsToCurrentThread()) {
    task_runner_->PostTask(CefCreateClosureTask(base::BindOnce(
        &StudyMaterialsDownloader::NewDownloadFinished, this, batch, key,
        file_name, file_size, status, CefString(result), CefString(error))));
    return;
  }
  // batch_ is not atomic, so it is compared only once on the task thread.
  if (batch != batch_)
    return;
  // transfers_ keeps settled downloads until the batch ends; this set tells them from those still
  // running.
  reported_.insert(key);
  if (status == UR_SUCCESS) {
    const std::string path = result.ToString();
    const int64_t size = SizeOnDisk(path);
    // With 500 bytes expected, 499 on disk fail and the file is deleted. With 0 expected, a
    // missing file (-1) counts as arrived.
    if (size == file_size || (size < 0 && file_size == 0)) {
      finished_.push_back(result);
    } else {
      CefDeleteFile(result, false);
      failures_.emplace_back(result, file_name, kItemFailed);
    }
  } else {
    // |result| is the address, or the local path when the size was wrong.
    TAVRI_LOG("Failed, s:%d, error:%s, url:%s", static_cast<int>(status),
              error.ToString().c_str(), result.ToString().c_str());
    failures_.emplace_back(result, file_name, kItemFailed);
  }
  // Must come before the count, which returns early while the batch is unfinished: after the first
  // of 12 results, 1 < 12 would leave the free slot empty.
  StartNextWaiting();
  if (static_cast<int>(finished_.size() + failures_.size()) < total_)
    return;
  TAVRI_LOG("Downloading finished, report to js, fail count:%d",
            static_cast<int>(failures_.size()));
  CefRefPtr<CefDictionaryValue> report =
      failures_.empty() ? Outcome(0, nullptr, {})
                        : Outcome(-1, "Downloading failed", failures_);
  failures_.clear();
  finished_.clear();
  transfers_.clear();
  reported_.clear();
  // Cleared before the page hears of it: a close right after the push
  // finds no download running.
  set_downloading_.Run(false);
  Push(frame_, report);
}

// One result frees one slot, so one started download is enough. Items that fail at their folder
// are recorded in failures_ and passed over.
void StudyMaterialsDownloader::StartNextWaiting() {
  while (pending_->GetSize() > 0) {
    CefRefPtr<CefDictionaryValue> item = pending_->GetDictionary(0);
    item = item ? item->Copy(false) : CefDictionaryValue::Create();
    pending_->Remove(0);
    if (Download(item))
      return;
  }
}

void StudyMaterialsDownloader::StopDownloading(
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  // Stopped before the lists are read, so that no download is still running while the report is
  // made.
  StopTransfers();
  // The report goes to the batch's frame; |frame| only asks for it.
  CefRefPtr<CefDictionaryValue> report;
  if (frame) {
    // What did not arrive: the failures so far, the downloads that were
    // still running (their partial files are gone), the items never begun.
    std::list<Failure> missing = failures_;
    for (auto& [key, transfer] : transfers_) {
      if (!reported_.count(key)) {
        missing.emplace_back(transfer->GetUrl(), transfer->GetFileName(),
                             kItemFailed);
      }
    }
    for (size_t i = 0; i < pending_->GetSize(); ++i) {
      CefRefPtr<CefDictionaryValue> item = pending_->GetDictionary(i);
      if (!item)
        continue;
      missing.emplace_back(item->GetString("fileUrl"),
                           item->GetString("fileName"), kItemFailed);
    }
    report = missing.empty() ? Outcome(0, nullptr, {})
                             : Outcome(-1, "Downloading failed", missing);
  }
  // Only after the report is built, as this empties the lists it reads. frame_ is kept for the
  // push.
  StopAll();
  set_downloading_.Run(false);
  Push(frame_, report);
}

// The flag goes up before the waiting, so results that arrive meanwhile are dropped on their own
// threads.
void StudyMaterialsDownloader::StopTransfers() {
  stopped_ = true;
  // All asked first, then waited for: they end at the same progress tick.
  for (auto& [key, transfer] : transfers_)
    transfer->RequestStopDownloading();
  for (auto& [key, transfer] : transfers_)
    transfer->StopDownloading();
}

// Clearing pending_ also lets the next start pass its check for an unfinished batch.
void StudyMaterialsDownloader::StopAll() {
  StopTransfers();
  failures_.clear();
  finished_.clear();
  transfers_.clear();
  reported_.clear();
  pending_->Clear();
}

void StudyMaterialsDownloader::PushOutcome(const CefRefPtr<CefFrame>& frame,
                                           int code,
                                           const char* error_msg,
                                           const std::list<Failure>& failures) {
  Push(frame, Outcome(code, error_msg, failures));
}

// |params| is null when a stop was asked for without a frame; nothing is pushed then.
void StudyMaterialsDownloader::Push(const CefRefPtr<CefFrame>& frame,
                                    CefRefPtr<CefDictionaryValue> params) {
  if (frame && params)
    push_.Run(frame, kPushName, params);
}

// static
CefRefPtr<CefDictionaryValue> StudyMaterialsDownloader::Outcome(
    int code,
    const char* error_msg,
    const std::list<Failure>& failures) {
  CefRefPtr<CefDictionaryValue> params = CefDictionaryValue::Create();
  params->SetInt("code", code);
  if (error_msg)
    params->SetString("error_msg", error_msg);
  // Only -1 carries the list; the refusals -2 to -4 have just a code and a message, and 0 the code
  // alone.
  if (code == -1) {
    CefRefPtr<CefListValue> list = CefListValue::Create();
    for (const auto& [url, name, error_code] : failures) {
      CefRefPtr<CefDictionaryValue> entry = CefDictionaryValue::Create();
      entry->SetString("fileUrl", url);
      entry->SetString("fileName", name);
      entry->SetInt("errorCode", error_code);
      list->SetDictionary(list->GetSize(), entry);
    }
    params->SetList("fail_urls", list);
  }
  return params;
}

}  // namespace client::browser::tavri
