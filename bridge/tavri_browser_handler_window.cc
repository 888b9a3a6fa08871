// The functions through which the page controls its window and browser:
// closing, full screen, history, reload, developer tools, the title bar,
// the window's native number and the list of displays. Their window work
// runs on the UI thread (posted there), never on the task thread.
#include "bridge/browser_callback.h"
#include "bridge/display_list.h"
#include "bridge/tavri_browser_handler.h"
#include "bridge/window_op.h"
#include "context/main_context.h"
#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/views/cef_display.h"
#include "util/eye_care.h"

namespace client::browser::tavri {
namespace {

using Callback = CefMessageRouterBrowserSide::Callback;

// The UI thread's part of the functions of the same names.
namespace on_ui {

// Runs after the page has had its answer, so an early return here is not reported to it.
void Shutdown(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  TAVRI_LOG("Execute");
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  if (!host)
    return;
  // Placed after the host check: when there is no host left, eye care stays as it is too.
  tavri_util::CloseEyeCare();
  // The forced close shows no "leave this page?" prompt, so the page cannot hold the window open.
  host->CloseBrowser(true);
}

void GoBack(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  // Checked here rather than when the page asked, since the history may change before this task
  // runs. With nothing to go back to, the call quietly does nothing, although the page was told
  // success.
  if (!browser->CanGoBack())
    return;
  TAVRI_LOG("Execute");
  browser->GoBack();
}

void ReloadIgnoreCache(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  TAVRI_LOG("browser is valid");
  browser->ReloadIgnoreCache();
}

// Answers the query itself once the values are gathered; the task's reference keeps the callback
// alive until then.
void GetNativeWindowHandle(CefRefPtr<Callback> callback) {
  REQUIRE_UI_THREAD();
  // These starting values are what the page receives when there is no main context: handle "0",
  // bar height 0, no server name and scale 1.0.
  int bar_height = 0;
  std::string tablet_server_name;
  float scale = 1.0f;
  std::string handle = "0";
  if (MainContext* context = MainContext::Get())
    handle =
        context->GetNativeWindowHandle(bar_height, tablet_server_name, scale);
  CefRefPtr<CefDictionaryValue> data = CefDictionaryValue::Create();
  // The handle travels as text: an int in this dictionary has 32 bits, while a native window
  // handle can be as wide as a pointer.
  data->SetString("nativeWindowHandle", handle);
  data->SetInt("barHeight", bar_height);
  data->SetString("tabletServerName", tablet_server_name);
  data->SetDouble("displayScaleFactor", scale);
  browser_callback::OnCallbackSuccess(callback, data);
}

// CEF's display functions may be called on the UI thread only, which is why the list is built
// here. It reaches the page as a push to the asking frame, not as the reply to its query.
void GetDisplayList(CefRefPtr<CefFrame> frame) {
  REQUIRE_UI_THREAD();
  std::vector<CefRefPtr<CefDisplay>> displays;
  CefDisplay::GetAllDisplays(displays);
  CefRefPtr<CefDictionaryValue> params = CefDictionaryValue::Create();
  params->SetList("displayList", BuildDisplayList(displays));
  browser_callback::CallJSCode(frame, "onCallbackGetDisplayList", params);
}

}  // namespace on_ui

// Posts even when the caller is on the UI thread already, so the work never runs inside the
// caller, and closures posted one after another from one thread run in that order.
void PostToUi(base::OnceClosure work) {
  CefPostTask(TID_UI, std::move(work));
}

// Answers the page first, since |work| may take the page and its pending
// queries with it, then runs |work| on |browser| on the UI thread.
void AnswerThenOnUi(const CefRefPtr<Callback>& callback,
                    const CefRefPtr<CefBrowser>& browser,
                    void (*work)(CefRefPtr<CefBrowser>)) {
  browser_callback::OnCallbackSuccess(callback, "");
  // Without a browser the page has still been told success and no work follows. The bound
  // reference keeps the browser object alive until the task runs, though its window may be gone by
  // then.
  if (browser)
    PostToUi(base::BindOnce(work, browser));
}

}  // namespace

// static
void TavriBrowserHandler::AddWindowFunctions(FunctionTable& table) {
  table.Add("ToggleFullScreen", &TavriBrowserHandler::ToggleFullScreen);
  table.Add("NotifyWindowClose", &TavriBrowserHandler::NotifyWindowClose);
  table.Add("Shutdown", &TavriBrowserHandler::Shutdown);
  table.Add("GoBack", &TavriBrowserHandler::GoBack);
  table.Add("ReloadIgnoreCache", &TavriBrowserHandler::ReloadIgnoreCache);
  table.Add("ShowDevTools", &TavriBrowserHandler::ShowDevTools);
  table.Add("ShowCefTitleBar", &TavriBrowserHandler::ShowCefTitleBar);
  table.Add("ChangeTitleBarColor", &TavriBrowserHandler::ChangeTitleBarColor);
  table.Add("GetNativeWindowHandle",
            &TavriBrowserHandler::GetNativeWindowHandle);
  table.Add("GetDisplayList", &TavriBrowserHandler::GetDisplayList);
}

void TavriBrowserHandler::ToggleFullScreen(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  // A missing "fullscreen" reads as false, which asks to leave full screen.
  const bool fullscreen = params->GetBool("fullscreen");
  TAVRI_LOG("enable:%d", fullscreen);
  // Only leaving is held back: going to full screen passes even under the lock, and without a main
  // context there is no lock to ask about.
  MainContext* context = MainContext::Get();
  // The lock keeps the window full screen; the page gets no answer.
  if (!fullscreen && context && context->GetSecurityLock())
    return;
  // The callback goes along to the window operation, so no reply is made here.
  window_op::WindowFullScreen(browser_, fullscreen, callback);
}

void TavriBrowserHandler::NotifyWindowClose(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  // Unlike Shutdown, which answers first and then forces the browser closed, this hands both the
  // close and the callback to the window operation.
  window_op::WindowClose(browser_, callback);
}

void TavriBrowserHandler::Shutdown(const CefRefPtr<CefDictionaryValue>& params,
                                   const CefRefPtr<Callback>& callback,
                                   const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  // The on_ui qualifier is needed: inside this method the bare name would find the member
  // function, which does not fit the pointer type that AnswerThenOnUi takes. The same holds for
  // GoBack and ReloadIgnoreCache.
  AnswerThenOnUi(callback, browser_, &on_ui::Shutdown);
}

void TavriBrowserHandler::GoBack(const CefRefPtr<CefDictionaryValue>& params,
                                 const CefRefPtr<Callback>& callback,
                                 const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  AnswerThenOnUi(callback, browser_, &on_ui::GoBack);
}

void TavriBrowserHandler::ReloadIgnoreCache(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  AnswerThenOnUi(callback, browser_, &on_ui::ReloadIgnoreCache);
}

void TavriBrowserHandler::ShowDevTools(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  if (MainContext* context = MainContext::Get())
    context->ShowDevTools();
  // Success is reported even when there was no main context to show the tools.
  browser_callback::OnCallbackSuccess(callback, "");
}

void TavriBrowserHandler::ShowCefTitleBar(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  // A missing "visible" reads as false and so hides the title bar.
  const bool visible = params->GetBool("visible");
  TAVRI_LOG("visible:%d", visible);
  if (MainContext* context = MainContext::Get())
    context->ShowCefTitleBar(visible);
  browser_callback::OnCallbackSuccess(callback, "");
}

void TavriBrowserHandler::ChangeTitleBarColor(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  // A missing colour reads as 0 and is passed on just like a 0 the page sent; both colours are set
  // together, so a page that wants to change one has to send the other as well.
  const int background = params->GetInt("bgColor");
  const int font = params->GetInt("fontColor");
  TAVRI_LOG("bgColor:%d, fontColor:%d", background, font);
  if (MainContext* context = MainContext::Get())
    context->ChangeTitleBarColor(background, font);
  browser_callback::OnCallbackSuccess(callback, "");
}

void TavriBrowserHandler::GetNativeWindowHandle(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  // No reply here: the values exist only once the UI task has run, and that task answers. A
  // success sent from this method would use up the query before the data is ready.
  PostToUi(base::BindOnce(&on_ui::GetNativeWindowHandle, callback));
}

void TavriBrowserHandler::GetDisplayList(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  TAVRI_LOG_ENTRY();
  PostToUi(base::BindOnce(&on_ui::GetDisplayList, frame));
  // This reply only says that the request was taken. The displays come apart from it, as
  // "onCallbackGetDisplayList", so the page has to listen for that push and not read this answer.
  browser_callback::OnCallbackSuccess(callback, "");
}

}  // namespace client::browser::tavri
