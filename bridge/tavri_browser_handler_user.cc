// The functions through which the page says who the user is and whether a
// class is in progress, and asks for the logs to be uploaded.
#include "bridge/browser_callback.h"
#include "bridge/tavri_browser_handler.h"
#include "context/main_context.h"
#include "diagnostics/file_logger.h"
#include "include/base/thread_checks.h"

namespace client::browser::tavri {

// static
void TavriBrowserHandler::AddUserFunctions(FunctionTable& table) {
  table.Add("SetLogInfo", &TavriBrowserHandler::SetLogInfo);
  // The two names share one method, so either of them can report entering as well as leaving.
  table.Add("SetEnterClass", &TavriBrowserHandler::SetEnterClass);
  table.Add("NotifyEnterClass", &TavriBrowserHandler::SetEnterClass);
  table.Add("DoUpLoad", &TavriBrowserHandler::DoUpLoad);
}

void TavriBrowserHandler::SetLogInfo(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  // A missing key reads as an empty string, or as 0 for the role, and replaces what an earlier
  // call stored. A call without "userNumber" therefore also stops the log uploads below, which
  // need a number.
  class_id_ = params->GetString("classId").ToString();
  user_number_ = params->GetString("userNumber").ToString();
  user_name_ = params->GetString("userName").ToString();
  const int user_role = params->GetInt("userRole");
  TAVRI_LOG("class_id:%s, user_number:%s, user_name:%s", class_id_.c_str(),
            user_number_.c_str(), user_name_.c_str());
  // The main context gets the number and the role; without one, only this handler's members
  // change. The role has no member here and is handed on as an argument.
  if (MainContext* context = MainContext::Get()) {
    context->SetUserNumber(user_number_);
    context->SetUserRole(user_role);
  }
  // Must come after user_number_ is set: the report reads the number from the member, not from an
  // argument.
  ReportEnterRoom(user_role);
  browser_callback::OnCallbackSuccess(callback, "");
}

void TavriBrowserHandler::SetEnterClass(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  CefRefPtr<CefBrowser> frame_browser = frame ? frame->GetBrowser() : nullptr;
  // A popup gets a success reply but changes nothing, so it cannot end the class that the main
  // window is in. A call without a frame or browser counts as one from the main window.
  if (frame_browser && frame_browser->IsPopup()) {
    TAVRI_LOG("frame is popup, ignore");
    browser_callback::OnCallbackSuccess(callback, "");
    return;
  }
  // With neither key the call means leaving. With isEnter true and enterStatus false the result is
  // false; with isEnter false and enterStatus true it is true.
  bool entered = false;
  if (params->HasKey("isEnter"))
    entered = params->GetBool("isEnter");
  const std::string class_name = params->GetString("className").ToString();
  // The state the page reports wins over what it asks for.
  if (params->HasKey("enterStatus"))
    entered = params->GetBool("enterStatus");
  const CefString frame_id = frame ? frame->GetIdentifier() : CefString();
  TAVRI_LOG("isEnter:%d, class_name:%s, frame name:%s, frame id:%s", entered,
            class_name.c_str(),
            frame ? frame->GetName().ToString().c_str() : "",
            frame_id.ToString().c_str());
  // Read before the context and entered_class_ take the new state, or a leave would never see the
  // class it ends. After enter, leave, leave, the first leave finds true and posts the upload; the
  // second finds false and posts none.
  const bool was_in_class = WasInClass();
  if (MainContext* context = MainContext::Get())
    context->SetEnterClassRoom(entered, frame_id, class_name);
  entered_class_ = entered;
  browser_callback::OnCallbackSuccess(callback, "");
  // The logs of the class leave a while after it, even if another class
  // starts meanwhile.
  if (!entered && was_in_class && !user_number_.empty())
    PostLogUpload(/*upload_all=*/false, kLeaveClassUploadDelayMs);
}

// Once this handler has taken a report, its own last value decides. Before that the main context's
// state is used, and with no context the answer is false.
bool TavriBrowserHandler::WasInClass() {
  if (entered_class_)
    return *entered_class_;
  MainContext* context = MainContext::Get();
  // Only there to receive the identifier that IsInClassRoom fills in; it is not used.
  CefString frame_id;
  return context && context->IsInClassRoom(frame_id);
}

void TavriBrowserHandler::DoUpLoad(const CefRefPtr<CefDictionaryValue>& params,
                                   const CefRefPtr<Callback>& callback,
                                   const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG("user number:%s", user_number_.c_str());
  // The number is the one SetLogInfo stored; while it is empty nothing is posted, yet the page
  // still gets success. A missing "uploadAll" reads as false.
  if (!user_number_.empty())
    PostLogUpload(params->GetBool("uploadAll"), /*delay_ms=*/0);
  // At once and whatever comes of the upload.
  browser_callback::OnCallbackSuccess(callback, "");
}

}  // namespace client::browser::tavri
