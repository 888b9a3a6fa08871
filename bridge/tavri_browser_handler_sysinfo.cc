// The machine's description for the page, and the usage reports that the
// bridge starts: the login report after the start-up work and the
// enter-room report of "SetLogInfo". TavriSysInfo collects and sends.
#include "bridge/browser_callback.h"
#include "bridge/tavri_browser_handler.h"
#include "context/main_context.h"
#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_parser.h"

namespace client::browser::tavri {

// static
void TavriBrowserHandler::AddSysInfoFunctions(FunctionTable& table) {
  table.Add("GetUserSystemInfo", &TavriBrowserHandler::GetUserSystemInfo);
  table.Add("GetSystemInfo", &TavriBrowserHandler::GetSystemInfo);
}

void TavriBrowserHandler::StartSysInfoWork() {
  REQUIRE_RUNNER_THREAD(task_runner_);
  sys_info_->Fetch();
  // The token as the main context holds it now; the task keeps the
  // description alive, not the handler, so a browser that closes first
  // takes its report along with its task thread.
  MainContext* context = MainContext::Get();
  const std::string login_token =
      context ? context->GetLoginToken() : std::string();
  task_runner_->PostDelayedTask(
      CefCreateClosureTask(
          base::BindOnce(&TavriSysInfo::ReportLogin, sys_info_, login_token)),
      kLoginReportDelayMs);
}

void TavriBrowserHandler::ReportEnterRoom(int user_role) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  MainContext* context = MainContext::Get();
  if (!context) {
    sys_info_->ReportEnterRoom({}, user_number_, user_role, {});
    return;
  }
  sys_info_->ReportEnterRoom(context->GetLoginToken(), user_number_, user_role,
                             context->GetLoginUrl());
}

void TavriBrowserHandler::GetSystemInfo(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  browser_callback::OnCallbackSuccess(callback, sys_info_->GetSystemInfo());
}

void TavriBrowserHandler::GetUserSystemInfo(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  CefRefPtr<CefValue> info = CefValue::Create();
  info->SetDictionary(sys_info_->GetSystemInfo());
  browser_callback::OnCallbackSuccess(
      callback, CefWriteJSON(info, JSON_WRITER_DEFAULT).ToString());
}

}  // namespace client::browser::tavri
