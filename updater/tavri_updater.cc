/*
 * Asks the update service for a newer version and fetches the XML that describes it. PostUpdateReq
 * sends the machine's data, PostUpdateRes brings the answer back to the task runner and checks its
 * envelope, and ParseUpdateRes stores the offer and requests the XML for GetXmlRes. The stored
 * fields and |in_flight_| belong to the task runner's thread, so they need no lock. The bound
 * callbacks hold a reference to the updater, which keeps it alive until an answer has been
 * handled.
 */
#include "updater/tavri_updater.h"

#include <chrono>
#include <utility>

#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_parser.h"
#include "updater/update_messages.h"
#include "updater/version_rule.h"
#include "util/app_settings.h"
#include "util/client_version.h"
#include "util/release_on_ui_thread.h"

namespace client::browser::tavri {
namespace {

// Deploy types that install whatever version they name.
bool AcceptsAnyVersion(int deploy_type) {
  return deploy_type == 5 || deploy_type == 8;
}

// Works on a copy, so the temporary value does not share |dict|; false keeps empty children in the
// output.
std::string JsonOf(CefRefPtr<CefDictionaryValue> dict) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetDictionary(dict->Copy(false));
  return CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
}

// An entry that is not a dictionary gives an empty address.
std::string UrlOfEntry(CefRefPtr<CefListValue> updates, size_t index) {
  if (updates->GetType(index) != VTYPE_DICTIONARY)
    return {};
  return updates->GetDictionary(index)->GetString("url").ToString();
}

// Counts from an arbitrary start, so it is no calendar time; it serves to make successive
// addresses differ.
long long MonotonicMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The request manager is given the UI thread, so answers arrive there and not on |task_runner|;
// PostUpdateRes makes the change of thread.
TavriUpdater::TavriUpdater(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefTaskRunner> task_runner,
                           CefRefPtr<UpdateMachineInfo> sys_info,
                           CefRefPtr<UpdaterHost> host,
                           bool patch)
    : browser_(browser),
      task_runner_(task_runner),
      sys_info_(sys_info),
      host_(host),
      request_manager_(new client::tavri::UpDownloaderMgr(browser, TID_UI)),
      local_version_(ClientVersion()),
      patch_(patch) {}

TavriUpdater::~TavriUpdater() {
  // The browser, held here and by the request manager, goes on the UI
  // thread.
  tavri_util::ReleaseOnUiThread(std::move(request_manager_));
  tavri_util::ReleaseOnUiThread(std::move(browser_));
}

void TavriUpdater::set_request_timeout_ms(int timeout_ms) {
  request_manager_->set_request_timeout_ms(timeout_ms);
}

void TavriUpdater::SetPersistentJSCallback(CefRefPtr<Callback> callback) {
  persistent_js_callback_ = callback;
}

// Answers from the stored local version without a request; "version" and "proVersion" carry the
// same value.
void TavriUpdater::GetLocalVersion(CefRefPtr<Callback> callback,
                                   const std::string& device_id) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  CefRefPtr<CefDictionaryValue> data = CefDictionaryValue::Create();
  data->SetString("version", local_version_);
  data->SetString("proVersion", local_version_);
  data->SetString("machineId", device_id);
  host_->ReplySuccess(callback, data);
}

void TavriUpdater::GetSrvVersion(CefRefPtr<Callback> callback) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  std::string no_user;
  // An empty number makes GetUpdateReqData ask the host for the user. The request goes out even
  // when there is no callback to answer.
  PostUpdateReq(no_user);
  if (!callback)
    return;
  // What the previous answer said: this request's answer comes later.
  CefRefPtr<CefDictionaryValue> data = CefDictionaryValue::Create();
  // Before an answer has named a version, the local one is reported, which reads as "nothing new".
  data->SetString("new_version",
                  server_version_.empty() ? local_version_ : server_version_);
  host_->ReplySuccess(callback, data);
}

void TavriUpdater::CheckUpdate(std::string& user_number) {
  PostUpdateReq(user_number);
}

// A number given by the caller wins over the host's. The reference is not const, but the string is
// only read.
std::string TavriUpdater::GetUpdateReqData(std::string& user_number) {
  const std::string user =
      user_number.empty() ? host_->GetUserNumber() : user_number;
  return UpdateRequestJson(local_version_, host_->IsTest(), user, *sys_info_);
}

std::string TavriUpdater::UpdateAddress() {
  // Patch requests are never treated as emulated; for them the architectures are not even read.
  const bool emulated = !patch_ && RunsEmulated(sys_info_->GetCpuArch(),
                                                sys_info_->GetSystemArch());
  if (emulated)
    TAVRI_LOG("x86_64 app run in arm64 system, request correct update");
  return AppSettings::Get()->GetUrl(AppSettings::kUpdateHost) +
         UpdateEndpointPath(patch_, emulated);
}

void TavriUpdater::PostUpdateReq(std::string& user_number) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  // One request at a time: a second call is dropped, not queued, and its user number is lost with
  // it.
  if (in_flight_) {
    TAVRI_LOG("last update request is still in flight, skip this one");
    return;
  }
  // Set before the request is sent. PostUpdateRes clears it, and since the request manager also
  // reports a missing main frame or a failed start through the callback, those cases do not block
  // later checks.
  in_flight_ = true;
  const std::string body = GetUpdateReqData(user_number);
  TAVRI_LOG("update request data: %s", body.c_str());
  request_manager_->NewPostReq(UpdateAddress(), body,
                               base::BindOnce(&TavriUpdater::PostUpdateRes,
                                              CefRefPtr<TavriUpdater>(this)));
}

void TavriUpdater::PostUpdateRes(cef_urlrequest_status_t status,
                                 const CefString& response,
                                 const CefString& error) {
  // The first run is on the UI thread and only posts this same method with its arguments; the
  // second, on the task runner, does the work.
  if (!task_runner_->BelongsToCurrentThread()) {
    task_runner_->PostTask(CefCreateClosureTask(base::BindOnce(
        &TavriUpdater::PostUpdateRes, CefRefPtr<TavriUpdater>(this), status,
        response, error)));
    return;
  }
  // Cleared ahead of the checks, so whichever return below is taken, the next request can go out.
  in_flight_ = false;
  const std::string text = response.ToString();
  if (status != UR_SUCCESS) {
    TAVRI_LOG("ferrow update failed, s:%d, errorMsg:%s, response:%s",
              static_cast<int>(status), error.ToString().c_str(), text.c_str());
    return;
  }
  if (text.empty()) {
    TAVRI_LOG("response is empty");
    return;
  }
  TAVRI_LOG("ferrow update service response: %s", text.c_str());
  CefRefPtr<CefValue> root = CefParseJSON(text, JSON_PARSER_RFC);
  if (!root) {
    TAVRI_LOG("Parse json failed, %s", text.c_str());
    return;
  }
  if (root->GetType() != VTYPE_DICTIONARY) {
    TAVRI_LOG("root as dictionary fail");
    return;
  }
  CefRefPtr<CefDictionaryValue> dict = root->GetDictionary();
  if (!dict->HasKey("code")) {
    TAVRI_LOG("there is no code key, %s", text.c_str());
    return;
  }
  const int code = dict->GetInt("code");
  // This is the "code" inside the JSON, not the HTTP status. Both values go on to the same
  // parsing; a code that is missing or differs ends here, leaving the previous offer in place.
  if (code != 200 && code != 304) {
    TAVRI_LOG("get update url failed, code:%d, msg:%s", code,
              dict->GetString("msg").ToString().c_str());
    return;
  }
  if (!dict->HasKey("data"))
    return;
  // The type is tested first because ParseUpdateRes uses the dictionary without a null check.
  if (dict->GetType("data") != VTYPE_DICTIONARY) {
    TAVRI_LOG("data get dictionary fail");
    return;
  }
  ParseUpdateRes(dict->GetDictionary("data"));
}

void TavriUpdater::ParseUpdateRes(CefRefPtr<CefDictionaryValue> data) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  const std::string strategy = data->GetString("updateStrategy").ToString();
  // "force" becomes "1" and "quiet" becomes "2"; an absent or unknown strategy counts as "0".
  update_strategy_ = strategy == "force"   ? "1"
                     : strategy == "quiet" ? "2"
                                           : "0";
  // Stored before the offer is judged, so GetSrvVersion reports this version even if the checks
  // below turn the offer down. An answer without a version empties it, and GetSrvVersion falls
  // back to the local one.
  server_version_ = data->GetString("version").ToString();
  // A missing or wrongly typed "updates" becomes an empty list, so the size test below handles it
  // too.
  CefRefPtr<CefListValue> updates = data->GetType("updates") == VTYPE_LIST
                                        ? data->GetList("updates")
                                        : CefListValue::Create();
  // Both entries are needed, and their order matters: index 0 is the package, index 1 the XML.
  if (updates->GetSize() < 2) {
    TAVRI_LOG("update response updates len < 2, %s", JsonOf(data).c_str());
    return;
  }
  const std::string package_url = UrlOfEntry(updates, 0);
  const std::string xml_url = UrlOfEntry(updates, 1);
  package_url_ = package_url;
  const int deploy_type = data->GetInt("deployType");
  deploy_type_ = std::to_string(deploy_type);
  // With deploy type 1, server version 1.2 and local version 1.3 the check stops here; with type 5
  // the same answer goes on to the XML. The strategy, version, package address and deploy type
  // stay stored either way.
  if (!AcceptsAnyVersion(deploy_type) &&
      !IsNewerVersion(server_version_, local_version_)) {
    TAVRI_LOG("not support rollback and new version is lower");
    return;
  }
  // The time keeps caches from answering.
  request_manager_->NewGetReq(
      xml_url + "?t=" + std::to_string(MonotonicMicroseconds()),
      base::BindOnce(&TavriUpdater::GetXmlRes, CefRefPtr<TavriUpdater>(this)));
}

}  // namespace client::browser::tavri
