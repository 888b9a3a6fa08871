// The updater functions: the versions, the update checks and the package
// download of the client and the patch updater (TavriUpdater).
#include "bridge/bridge_updater_host.h"
#include "bridge/browser_callback.h"
#include "bridge/tavri_browser_handler.h"
#include "context/main_context.h"
#include "diagnostics/file_logger.h"
#include "include/base/thread_checks.h"

namespace client::browser::tavri {
namespace {

// The machine's facts of an update check, from the system information.
class SysInfoFacts : public UpdateMachineInfo {
 public:
  // Each getter below asks the description when it is called, so nothing is copied here and an
  // update check sees what TavriSysInfo answers at that moment.
  explicit SysInfoFacts(CefRefPtr<TavriSysInfo> sys_info)
      : sys_info_(sys_info) {}
  SysInfoFacts(const SysInfoFacts&) = delete;
  SysInfoFacts& operator=(const SysInfoFacts&) = delete;

  std::string GetDeviceID() override { return sys_info_->GetDeviceID(); }
  std::string GetMacAddr() override { return sys_info_->GetMacAddr(); }
  std::string GetHostName() override { return sys_info_->GetHostName(); }
  std::string GetOsName() override { return sys_info_->GetOsName(); }
  std::string GetOsVersion() override { return sys_info_->GetOsVersion(); }
  std::string GetCpuBrand() override { return sys_info_->GetCpuBrand(); }
  std::string GetSystemArch() override { return sys_info_->GetSystemArch(); }
  std::string GetCpuArch() override { return sys_info_->GetCpuArch(); }

 private:
  // Private, so that the object can go only through its reference count: it cannot live on the
  // stack or be deleted while an updater still holds it.
  ~SysInfoFacts() override = default;

  // This reference keeps the description alive for as long as the facts object lives, even if the
  // handler has let go of its own.
  const CefRefPtr<TavriSysInfo> sys_info_;
  IMPLEMENT_REFCOUNTING(SysInfoFacts);
};

}  // namespace

// static
void TavriBrowserHandler::AddUpdaterFunctions(FunctionTable& table) {
  table.Add("GetVersion", &TavriBrowserHandler::GetVersion);
  // Two page names lead to one method, so both get the client's server version; neither asks the
  // patch updater.
  table.Add("GetNewCefVersionTea", &TavriBrowserHandler::GetSrvVersion);
  table.Add("GetNewCefVersion", &TavriBrowserHandler::GetSrvVersion);
  table.Add("CheckUpdate", &TavriBrowserHandler::CheckUpdate);
  table.Add("UpdateCef", &TavriBrowserHandler::UpdateCef);
  table.Add("InstallNewClient", &TavriBrowserHandler::InstallNewClient);
}

// Needs sys_info_ in place, and must run before StartUpUpdaters and before the page functions
// below, which use both updaters without a null check. The two updaters share one facts object and
// one host and differ only in the patch flag.
void TavriBrowserHandler::MakeUpdaters() {
  update_machine_info_ = new SysInfoFacts(sys_info_);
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
  // No page asked for these two checks, so there is no callback to answer.
  client_updater_->GetSrvVersion(nullptr);
  patch_updater_->GetSrvVersion(nullptr);
  MainContext* context = MainContext::Get();
  // The domain configuration is requested once, through the client updater. Without a main context
  // it is requested as for a non-test client.
  client_updater_->DownloadDomainConf(context && context->IsTest());
}

// Walks the addresses of the two members, not copies, so that the members themselves end up null.
// A null one is skipped, which makes a second call, or a call before MakeUpdaters, do nothing.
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
  // The updater gets the callback and with it the reply; nothing is answered here.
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
  // A missing key or another type, such as the number 123, leaves the user number empty, and both
  // checks still run with it.
  if (params && params->GetType("userNumber") == VTYPE_STRING)
    user_number = params->GetString("userNumber").ToString();
  TAVRI_LOG("userNumber:%s", user_number.c_str());
  client_updater_->CheckUpdate(user_number);
  patch_updater_->CheckUpdate(user_number);
  // The reply says only that the checks were started; it carries no result of theirs.
  browser_callback::OnCallbackSuccess(callback, "");
}

void TavriBrowserHandler::UpdateCef(const CefRefPtr<CefDictionaryValue>& params,
                                    const CefRefPtr<Callback>& callback,
                                    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  // Only the client's package is fetched on this call. The callback goes to the updater, so a
  // reply added here would answer the same query twice.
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
