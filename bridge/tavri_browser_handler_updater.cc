// The updater functions: the versions, the update checks and the package
// download of the client and the patch updater (TavriUpdater).
#include "bridge/bridge_updater_host.h"
#include "bridge/browser_callback.h"
#include "bridge/tavri_browser_handler.h"
#include "context/main_context.h"
#include "diagnostics/file_logger.h"
#include "include/base/thread_checks.h"
#include "updater/local_machine_info.h"

namespace client::browser::tavri {

// static
void TavriBrowserHandler::AddUpdaterFunctions(FunctionTable& table) {
  table.Add("GetVersion", &TavriBrowserHandler::GetVersion);
  table.Add("GetNewCefVersionTea", &TavriBrowserHandler::GetSrvVersion);
  table.Add("GetNewCefVersion", &TavriBrowserHandler::GetSrvVersion);
  table.Add("CheckUpdate", &TavriBrowserHandler::CheckUpdate);
  table.Add("UpdateCef", &TavriBrowserHandler::UpdateCef);
  table.Add("InstallNewClient", &TavriBrowserHandler::InstallNewClient);
}

void TavriBrowserHandler::MakeUpdaters() {
  update_machine_info_ = new LocalMachineInfo();
  CefRefPtr<UpdaterHost> host = new BridgeUpdaterHost();
  client_updater_ =
      new TavriUpdater(browser_, task_runner_, update_machine_info_, host,
                       /*patch=*/false);
  patch_updater_ =
      new TavriUpdater(browser_, task_runner_, update_machine_info_, host,
                       /*patch=*/true);
}

void TavriBrowserHandler::StartUpUpdaters() {
  REQUIRE_RUNNER_THREAD(task_runner_);
  client_updater_->GetSrvVersion(nullptr);
  patch_updater_->GetSrvVersion(nullptr);
  MainContext* context = MainContext::Get();
  client_updater_->DownloadDomainConf(context && context->IsTest());
}

void TavriBrowserHandler::ReleaseUpdaters() {
  for (CefRefPtr<TavriUpdater>* updater : {&client_updater_, &patch_updater_}) {
    if (*updater)
      (*updater)->CleanDownloading();
    *updater = nullptr;
  }
}

void TavriBrowserHandler::GetVersion(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  client_updater_->GetLocalVersion(callback,
                                   update_machine_info_->GetDeviceID());
}

void TavriBrowserHandler::GetSrvVersion(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  client_updater_->GetSrvVersion(callback);
}

void TavriBrowserHandler::CheckUpdate(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  std::string user_number;
  if (params && params->GetType("userNumber") == VTYPE_STRING)
    user_number = params->GetString("userNumber").ToString();
  TAVRI_LOG("userNumber:%s", user_number.c_str());
  client_updater_->CheckUpdate(user_number);
  patch_updater_->CheckUpdate(user_number);
  browser_callback::OnCallbackSuccess(callback, "");
}

void TavriBrowserHandler::UpdateCef(const CefRefPtr<CefDictionaryValue>& params,
                                    const CefRefPtr<Callback>& callback,
                                    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  client_updater_->DownloadNewClient(callback);
}

void TavriBrowserHandler::InstallNewClient(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  client_updater_->InstallNewClient(callback);
}

}  // namespace client::browser::tavri
