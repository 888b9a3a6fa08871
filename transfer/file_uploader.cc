/*
 * Uploads a local file in three steps: a GET that obtains an address and file id, the transfer
 * itself, and a GET that completes it; the outcome is then pushed to the frame that started it.
 * Start, UploadInited, Upload, UploadFinish and UploadComplete form the chain, and
 * UploadResultCallback ends it. The maps keyed by upload id are used on the task runner's thread,
 * so replies arriving elsewhere post themselves there first. Each start takes a new attempt
 * number, and a reply whose attempt is no longer current pushes nothing, which is how Cancel and
 * Shutdown silence late replies.
 */
#include "transfer/file_uploader.h"

#include <utility>

#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_parser.h"
#include "util/app_settings.h"
#include "util/regular_file.h"
#include "util/release_on_ui_thread.h"
#include "util/secret_mask.h"

namespace client::browser::tavri {
namespace {

using client::tavri::TavriCurl;

constexpr char kPushName[] = "UploadFileComplete";
constexpr char kInitPath[] = "/web/playback/uploadInit";
constexpr char kCompletePath[] = "/web/playback/uploadComplete";
constexpr char kCancelPath[] = "/web/playback/uploadCancel";
constexpr const char* kStringKeys[] = {"room_id", "user_number", "token",
                                       "file_path"};

// The false argument makes a space "%20" rather than "+".
std::string Encode(const std::string& value) {
  return CefURIEncode(value, false).ToString();
}

std::string Get(const CefRefPtr<CefDictionaryValue>& params, const char* key) {
  return params->GetString(key).ToString();
}

// The params as JSON for the log, the token masked.
std::string ForLog(const CefRefPtr<CefDictionaryValue>& params) {
  // The mask goes into a copy, because the caller's dictionary still has to supply the real token
  // for the requests.
  CefRefPtr<CefDictionaryValue> copy = params->Copy(false);
  if (copy->HasKey("token"))
    copy->SetString("token", tavri_util::MaskSecret(Get(copy, "token")));
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetDictionary(copy);
  return CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
}

// "/tmp/a.mp4" gives "a.mp4"; a path without a slash is returned whole.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file goes up as a single part, which has to agree with "total_parts=1" in the completion
// request.
CefRefPtr<CefListValue> TransferHeaders(int64_t size) {
  CefRefPtr<CefListValue> header = CefListValue::Create();
  const std::string lines[] = {"Content-Length: " + std::to_string(size),
                               "Part-Number: 1", "Content-Type: text/plain",
                               "Connection: Keep-Alive"};
  for (const std::string& line : lines)
    header->SetString(header->GetSize(), line);
  return header;
}

}  // namespace

FileUploader::FileUploader(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefTaskRunner> task_runner,
                           bool test,
                           PagePush push)
    : task_runner_(task_runner),
      browser_(browser),
      request_manager_(new client::tavri::UpDownloaderMgr(browser, TID_UI)),
      test_(test),
      push_(std::move(push)) {}

FileUploader::~FileUploader() {
  // The last reference may go on any thread; the browser (also the request
  // manager's) must not.
  tavri_util::ReleaseOnUiThread(std::move(request_manager_));
  tavri_util::ReleaseOnUiThread(std::move(browser_));
}

// The request timeout goes to the manager at once, while the transfer limits are handed to each
// transfer as Upload creates it, so a running transfer keeps its old ones.
void FileUploader::SetLimits(int request_timeout_ms,
                             const TavriCurl::Limits& transfer_limits) {
  request_manager_->set_request_timeout_ms(request_timeout_ms);
  transfer_limits_ = transfer_limits;
}

std::string FileUploader::Endpoint(const char* path) const {
  return client::AppSettings::Get()->GetUrl(
             test_ ? client::AppSettings::kUploadApiTestHost
                   : client::AppSettings::kUploadApiHost) +
         path;
}

// The attempt tells a restarted upload from its predecessor. If id 5 starts as attempt 1, is
// cancelled and starts again as attempt 2, a late reply to attempt 1 finds params for id 5 but
// fails on 2 == 1.
bool FileUploader::IsCurrent(int id, int attempt) const {
  auto it = attempts_.find(id);
  return params_.count(id) && it != attempts_.end() && it->second == attempt;
}

// Leaves the maps alone, unlike UploadResultCallback: the refused start stored nothing, and
// another upload may be running under the same id. A negative |id| is left out of the result, as
// for a start that named none.
void FileUploader::PushRefusal(CefRefPtr<CefFrame> frame,
                               int code,
                               const char* msg,
                               int id) {
  CefRefPtr<CefDictionaryValue> result = CefDictionaryValue::Create();
  result->SetInt("code", code);
  result->SetString("msg", msg);
  if (id >= 0)
    result->SetInt("id", id);
  push_.Run(frame, kPushName, result);
}

void FileUploader::Start(CefRefPtr<CefDictionaryValue> params,
                         CefRefPtr<CefFrame> frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  if (!params->HasKey("id")) {
    TAVRI_LOG("start upload failed, key id is not exist");
    PushRefusal(frame, kMissingParam, "开始上传缺少参数id", -1);
    return;
  }
  const int id = params->GetInt("id");
  // Missing keys are looked for before the duplicate check and empty values after it, so a
  // repeated start that lacks a key is still refused, while one with an empty value is ignored.
  for (const char* key : kStringKeys) {
    if (!params->HasKey(key)) {
      TAVRI_LOG("start upload failed, miss key, %s", ForLog(params).c_str());
      PushRefusal(frame, kMissingParam, "开始上传缺少参数", id);
      return;
    }
  }
  // No push here: the upload already running under this id will report its own result.
  if (params_.count(id)) {
    TAVRI_LOG("this id is uploading");
    return;
  }
  for (const char* key : kStringKeys) {
    if (Get(params, key).empty()) {
      TAVRI_LOG("start upload failed, string is empty, %s",
                ForLog(params).c_str());
      PushRefusal(frame, kEmptyParam, "开始上传参数为空", id);
      return;
    }
  }
  // A copy, so later changes by the caller do not reach the upload, and Upload can add the file id
  // to it.
  params_[id] = params->Copy(false);
  frames_[id] = frame;
  // The counter is shared by all ids and is not reset when an upload ends, so restarting an id
  // gives it a different number.
  const int attempt = ++last_attempt_;
  attempts_[id] = attempt;
  const std::string query =
      "?room_id=" + Get(params, "room_id") +
      "&user_number=" + Get(params, "user_number") +
      "&file_name=" + Encode(FileNameOf(Get(params, "file_path"))) +
      "&token=" + Encode(Get(params, "token"));
  // The logger masks the token's value.
  TAVRI_LOG("uplaod params: %s", query.c_str());
  UploadInit(query, id, attempt);
}

// The bound callback holds a reference to this uploader, which keeps it alive until the reply has
// been handled.
void FileUploader::UploadInit(std::string query, int id, int attempt) {
  request_manager_->NewGetReq(
      Endpoint(kInitPath) + query,
      base::BindOnce(&FileUploader::UploadInited, this, id, attempt));
}

void FileUploader::UploadInited(int id,
                                int attempt,
                                cef_urlrequest_status_t status,
                                const CefString& response,
                                const CefString& error) {
  // The strings are copied for the posted task, since the references may not outlive this call.
  // The second run is on the runner's thread and goes on below.
  if (!task_runner_->BelongsToCurrentThread()) {
    task_runner_->PostTask(CefCreateClosureTask(
        base::BindOnce(&FileUploader::UploadInited, this, id, attempt, status,
                       CefString(response), CefString(error))));
    return;
  }
  // Cancelled meanwhile: no transfer starts.
  if (!IsCurrent(id, attempt))
    return;
  const std::string text = response.ToString();
  if (status != UR_SUCCESS) {
    TAVRI_LOG("file upload init failed, response:%s, s:%d", text.c_str(),
              static_cast<int>(status));
    UploadResultCallback(kInitFailed, id, "");
    return;
  }
  TAVRI_LOG("file upload inited success, response: %s", text.c_str());
  CefRefPtr<CefValue> root = CefParseJSON(response, JSON_PARSER_RFC);
  if (!root) {
    TAVRI_LOG("Parse json failed, %s", text.c_str());
    UploadResultCallback(kInitNotJson, id, "");
    return;
  }
  CefRefPtr<CefDictionaryValue> dict = root->GetDictionary();
  if (!dict) {
    TAVRI_LOG("root as dictionary fail");
    UploadResultCallback(kInitNotObject, id, "");
    return;
  }
  // GetDictionary gives null for a missing "data" as well as for one that is not an object. This
  // is tested before the code's value, so {"code":1,"msg":"x"} ends as kInitIncomplete, not
  // kInitRefused.
  CefRefPtr<CefDictionaryValue> data = dict->GetDictionary("data");
  if (!dict->HasKey("code") || !data) {
    TAVRI_LOG("response is incomplete, miss code or data key, %s",
              text.c_str());
    UploadResultCallback(kInitIncomplete, id, "");
    return;
  }
  const int code = dict->GetInt("code");
  if (code != 0) {
    TAVRI_LOG("uploadInit failed, code:%d, msg:%s", code,
              Get(dict, "msg").c_str());
    UploadResultCallback(kInitRefused, id, "");
    return;
  }
  const std::string upload_url = Get(data, "upload_url");
  if (upload_url.empty()) {
    // Nowhere to send the file to.
    TAVRI_LOG("response is incomplete, miss upload_url, %s", text.c_str());
    UploadResultCallback(kInitIncomplete, id, "");
    return;
  }
  Upload(upload_url, Get(data, "fid"), id, attempt);
}

void FileUploader::Upload(std::string upload_url,
                          std::string fid,
                          int id,
                          int attempt) {
  // Also protects params_[id] below, which would insert a null entry for an id that is gone.
  if (!IsCurrent(id, attempt))
    return;
  CefRefPtr<CefDictionaryValue> stored = params_[id];
  // Kept with the params, where UploadFinish, UploadComplete and Cancel read it.
  stored->SetString("fid", fid);
  const std::string path = Get(stored, "file_path");
  CefRefPtr<CefDictionaryValue> request = CefDictionaryValue::Create();
  request->SetString("url", upload_url);
  request->SetString("filePath", path);
  // UploadFinish takes the id from the transfer's result; only the attempt is bound to its
  // callback.
  request->SetInt("id", id);
  request->SetList("header",
                   TransferHeaders(tavri_util::ReadableFileSize(path)));
  request->SetInt("use_https", 1);
  CefRefPtr<TavriCurl> transfer = new TavriCurl();
  // The limits have to be in place before the transfer starts on the next line.
  transfer->SetLimits(transfer_limits_);
  transfer->AsyncUploadFile(
      request, base::BindOnce(&FileUploader::UploadFinish, this, attempt));
  // Kept so that Cancel and Shutdown can stop it. A callback from the transfer's own thread is
  // posted to this one, so it is handled after this assignment.
  transfers_[id] = transfer;
}

void FileUploader::UploadFinish(int attempt,
                                const CefString& name,
                                const CefRefPtr<CefDictionaryValue>& result) {
  if (!task_runner_->BelongsToCurrentThread()) {
    task_runner_->PostTask(CefCreateClosureTask(base::BindOnce(
        &FileUploader::UploadFinish, this, attempt, CefString(name), result)));
    return;
  }
  const int code = result->GetInt("code");
  const int id = result->GetInt("id");
  if (!IsCurrent(id, attempt))
    return;
  // A negative code means the transfer itself failed; it ends the upload and reaches the page
  // unchanged.
  if (code < 0) {
    UploadResultCallback(code, id, "");
    return;
  }
  // Whatever the storage's status: the service decides on completion.
  CefRefPtr<CefDictionaryValue> stored = params_[id];
  const std::string query =
      "?fid=" + Get(stored, "fid") + "&room_id=" + Get(stored, "room_id") +
      "&user_number=" + Get(stored, "user_number") + "&total_parts=1" +
      "&token=" + Encode(Get(stored, "token"));
  request_manager_->NewGetReq(
      Endpoint(kCompletePath) + query,
      base::BindOnce(&FileUploader::UploadComplete, this, id, attempt));
}

void FileUploader::UploadComplete(int id,
                                  int attempt,
                                  cef_urlrequest_status_t status,
                                  const CefString& response,
                                  const CefString& error) {
  if (!task_runner_->BelongsToCurrentThread()) {
    task_runner_->PostTask(CefCreateClosureTask(
        base::BindOnce(&FileUploader::UploadComplete, this, id, attempt, status,
                       CefString(response), CefString(error))));
    return;
  }
  if (status != UR_SUCCESS) {
    TAVRI_LOG("uploadComplete failed, error message:%s, code:%d",
              error.ToString().c_str(), static_cast<int>(status));
    // The failure is logged even for a cancelled upload, but pushed just for the current attempt.
    // Without this check an old reply could end a newer upload of the same id.
    if (IsCurrent(id, attempt))
      UploadResultCallback(kCompleteFailed, id, "");
    return;
  }
  TAVRI_LOG("uploadComplete success");
  if (!IsCurrent(id, attempt)) {
    // Cancelled while the service completed it: the page hears nothing.
    TAVRI_LOG("uploadComplete failed, param is not find, id:%d", id);
    return;
  }
  // Code 0 is the one result that carries a file id; the failures pass an empty one.
  UploadResultCallback(0, id, Get(params_[id], "fid"));
}

// Ends an upload, whether it succeeded or failed: pushes the result, then drops everything stored
// under the id, after which Start accepts that id again. Callers check IsCurrent first, as the
// erasing here does not look at the attempt.
void FileUploader::UploadResultCallback(int code, int id, std::string fid) {
  auto frame = frames_.find(id);
  if (frame != frames_.end()) {
    CefRefPtr<CefDictionaryValue> result = CefDictionaryValue::Create();
    result->SetInt("code", code);
    result->SetInt("id", id);
    result->SetString("fid", fid);
    push_.Run(frame->second, kPushName, result);
  }
  frames_.erase(id);
  params_.erase(id);
  attempts_.erase(id);
  // The transfer has reported, so its thread is ending: joined here.
  transfers_.erase(id);
}

void FileUploader::Cancel(int id) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG("cancel file uploader, %d", id);
  auto transfer = transfers_.find(id);
  if (transfer != transfers_.end()) {
    // Stopped before it is dropped, so that the thread is already winding down when the transfer
    // is released.
    transfer->second->StopUploadingPPT();
    transfers_.erase(transfer);
  }
  // An id that is unknown or has already finished sends no request to the service.
  auto stored = params_.find(id);
  if (stored == params_.end())
    return;
  // This reference keeps the dictionary usable independently of the map entry erased below.
  CefRefPtr<CefDictionaryValue> params = stored->second;
  // The file id is empty while "uploadInit" has not answered.
  const std::string query = "?room_id=" + Get(params, "room_id") +
                            "&user_number=" + Get(params, "user_number") +
                            "&fid=" + Get(params, "fid") +
                            "&token=" + Encode(Get(params, "token"));
  request_manager_->NewGetReq(
      Endpoint(kCancelPath) + query,
      base::BindOnce(&FileUploader::UploadCanceled, this, id));
  // With params and attempt gone, IsCurrent fails for the replies still under way, so the chain
  // stops at its next step. The page gets no push for a cancelled upload.
  params_.erase(stored);
  frames_.erase(id);
  attempts_.erase(id);
}

// Just logs, and touches no member, so it needs no move to the runner's thread.
void FileUploader::UploadCanceled(int id,
                                  cef_urlrequest_status_t status,
                                  const CefString& response,
                                  const CefString& error) {
  if (status == UR_SUCCESS) {
    TAVRI_LOG("UploadCanceled success");
    return;
  }
  TAVRI_LOG("UploadCanceled failed, error message:%s, code:%d",
            error.ToString().c_str(), static_cast<int>(status));
}

void FileUploader::Shutdown() {
  REQUIRE_RUNNER_THREAD(task_runner_);
  // All transfers are told to stop before any is released, so they wind down side by side instead
  // of one after another. The service gets no cancel requests and the pages no pushes; clearing
  // the maps below makes late replies fail IsCurrent.
  for (auto& [id, transfer] : transfers_)
    transfer->StopUploadingPPT();
  transfers_.clear();
  params_.clear();
  frames_.clear();
  attempts_.clear();
}

}  // namespace client::browser::tavri
