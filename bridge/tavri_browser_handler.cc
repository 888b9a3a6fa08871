#include "bridge/tavri_browser_handler.h"

#include <utility>

#include "bridge/browser_callback.h"
#include "bridge/request_envelope.h"
#include "bridge/trusted_frame.h"
#include "bridge/trusted_origin.h"
#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "transfer/curl_global.h"
#include "util/app_settings.h"
#include "util/release_on_ui_thread.h"

namespace client::browser::tavri {
namespace {

constexpr char kNotDictionary[] = "Request is not dictionary, request: ";
constexpr char kUnknownFunction[] = "Cannot find funcName: ";
constexpr char kUntrustedOrigin[] = "Untrusted origin";

}  // namespace

std::atomic<bool> TavriBrowserHandler::start_up_called_{false};

TavriBrowserHandler::TavriBrowserHandler(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefTaskRunner> task_runner)
    : browser_(browser), task_runner_(task_runner) {
  REQUIRE_UI_THREAD();
  TAVRI_LOG("this:%p", static_cast<void*>(this));
  // Before any service that makes transfers.
  client::tavri::InitCurlGlobally();
  file_dialog_ = new FileDialog(browser_, task_runner_);
  security_lock_ = new TavriSecurityLock(browser_);
  device_probe_ = device_probe::DeviceProbeInterface::CreateDeviceProbe(
      &TavriBrowserHandler::CheckResult, this);
  sys_info_ = new TavriSysInfo(task_runner_);
  MakeUpdaters();
  CreateTransferServices();
  FillFunctionTable();
}

TavriBrowserHandler::~TavriBrowserHandler() {
  FileLogger::Instance()->Log(4, __FILE__, __LINE__, "~TavriBrowserHandler",
                              "this:%p", static_cast<void*>(this));
  // Neither library calls back into this handler once these return.
  if (device_probe_)
    device_probe::DeviceProbeInterface::FreeDeviceProbe(device_probe_);
  CloseScreenRelay();
  ReleaseUpdaters();
  // The session's logs leave behind the functions' last tasks; the client
  // handler releases the handler on the task thread, which still takes
  // what is posted there then.
  if (!user_number_.empty()) {
    const bool queued = task_runner_->PostTask(CefCreateClosureTask(
        base::BindOnce(&TavriBrowserHandler::UploadLogs, user_number_,
                       class_id_, /*upload_all=*/false)));
    if (!queued) {
      FileLogger::Instance()->Log(4, __FILE__, __LINE__, "~TavriBrowserHandler",
                                  "task thread stopped, logs not uploaded");
    }
  }
  // No upload or download outlives the handler. The services stop them on
  // the task thread, where their state lives; should the last reference go
  // elsewhere, they stop there afterwards.
  if (task_runner_->BelongsToCurrentThread()) {
    StopTransfers(file_uploader_, study_materials_downloader_);
  } else {
    task_runner_->PostTask(CefCreateClosureTask(
        base::BindOnce(&TavriBrowserHandler::StopTransfers, file_uploader_,
                       study_materials_downloader_)));
  }
  // The browser goes on the UI thread, where the engine's objects live.
  tavri_util::ReleaseOnUiThread(std::move(security_lock_));
  tavri_util::ReleaseOnUiThread(std::move(file_dialog_));
  tavri_util::ReleaseOnUiThread(std::move(browser_));
}

void TavriBrowserHandler::FillFunctionTable() {
  AddCoreFunctions(function_table_);
  AddUserFunctions(function_table_);
  AddLockFunctions(function_table_);
  AddWindowFunctions(function_table_);
  AddDeviceFunctions(function_table_);
  AddScreenRelayFunctions(function_table_);
  AddFileDialogFunctions(function_table_);
  AddMachineFunctions(function_table_);
  AddSysInfoFunctions(function_table_);
  AddTransferFunctions(function_table_);
  AddUpdaterFunctions(function_table_);
}

// static
void TavriBrowserHandler::AddCoreFunctions(FunctionTable& table) {
  table.Add("RegisterBrowserJSCallback",
            &TavriBrowserHandler::RegisterBrowserJSCallback);
  table.Add("RunCNE", &TavriBrowserHandler::RunCNE);
}

bool TavriBrowserHandler::OnQuery(CefRefPtr<CefBrowser> browser,
                                  CefRefPtr<CefFrame> frame,
                                  int64_t query_id,
                                  const CefString& request,
                                  bool persistent,
                                  CefRefPtr<Callback> callback) {
  REQUIRE_UI_THREAD();
  if (!IsTrustedFrame(frame)) {
    // The origin only: the rest of the address may carry credentials.
    const std::string origin =
        frame ? OriginOf(frame->GetCommittedURL().ToString()) : std::string();
    TAVRI_LOG("query from an untrusted frame refused, origin:%s",
              origin.empty() ? "null" : origin.c_str());
    browser_callback::OnCallbackFail(callback, kUntrustedOrigin, -1);
    return true;
  }
  // Even parsing waits for the task thread: a request may be megabytes.
  task_runner_->PostTask(CefCreateClosureTask(base::BindOnce(
      &TavriBrowserHandler::Dispatch, CefRefPtr<TavriBrowserHandler>(this),
      request, callback, frame)));
  return true;
}

void TavriBrowserHandler::Dispatch(const CefString& request,
                                   CefRefPtr<Callback> callback,
                                   CefRefPtr<CefFrame> frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  const std::string text = request.ToString();
  std::optional<RequestEnvelope> envelope = ParseRequestEnvelope(text);
  if (!envelope) {
    browser_callback::OnCallbackFail(callback, kNotDictionary + text, -1);
    return;
  }
  const BridgeFunction function = function_table_.Find(envelope->function_name);
  if (!function) {
    browser_callback::OnCallbackFail(
        callback, kUnknownFunction + envelope->function_name, -1);
    return;
  }
  // Already on the task thread, in the order the queries came.
  (this->*function)(envelope->params, callback, frame);
}

void TavriBrowserHandler::StartUp() {
  TAVRI_LOG_ENTRY();
  if (!task_runner_->BelongsToCurrentThread()) {
    task_runner_->PostTask(CefCreateClosureTask(base::BindOnce(
        &TavriBrowserHandler::StartUp, CefRefPtr<TavriBrowserHandler>(this))));
    return;
  }
  // Handlers of later browsers run on task threads of their own, so the
  // once-per-process flag is taken with one exchange.
  if (start_up_called_.exchange(true))
    return;
  StartSysInfoWork();
  // The updaters' version queries and domain configuration.
  StartUpUpdaters();
}

// static
void TavriBrowserHandler::UploadLogs(const std::string& user_number,
                                     const std::string& class_id,
                                     bool upload_all) {
  FileLogger::Instance()->UploadLogs(user_number, kProduct,
                                     AppSettings::Get()->PartnerId(), class_id,
                                     /*upload_dmp=*/false, upload_all);
}

void TavriBrowserHandler::PostLogUpload(bool upload_all, int64_t delay_ms) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  task_runner_->PostDelayedTask(
      CefCreateClosureTask(base::BindOnce(&TavriBrowserHandler::UploadLogs,
                                          user_number_, class_id_, upload_all)),
      delay_ms);
}

void TavriBrowserHandler::RegisterBrowserJSCallback(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  TAVRI_LOG_ENTRY();
  // Later notifications reach the page through it only when the page sent
  // the query as persistent.
  persistent_js_callback_ = callback;
  client_updater_->SetPersistentJSCallback(callback);
  browser_callback::OnCallbackSuccess(callback, "");
}

void TavriBrowserHandler::RunCNE(const CefRefPtr<CefDictionaryValue>& params,
                                 const CefRefPtr<Callback>& callback,
                                 const CefRefPtr<CefFrame>& frame) {
  TAVRI_LOG_ENTRY();
  browser_callback::OnCallbackSuccess(callback, "");
}

}  // namespace client::browser::tavri
