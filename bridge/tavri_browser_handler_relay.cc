// The screen relay window while the user shares the desktop: the page
// shows and closes it ("ShowDesktopWindow"), and hears where the shared area
// is as "ScreenRelayPos" pushes in the frame that showed it
// (screen_relay_message.h). The window is the relay library's, loaded on
// first use (screen_relay_library.h); one window serves the process, and
// the handler that showed it last closes it when it goes.
#include <mutex>

#include "bridge/browser_callback.h"
#include "bridge/screen_relay_message.h"
#include "bridge/tavri_browser_handler.h"
#include "bridge/trusted_frame.h"
#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_task.h"

namespace client::browser::tavri {
namespace {

constexpr char kNoLibrary[] = "Screen relay library is not available";

// The handler whose callback the library holds. Each handler has a task
// thread of its own, so the owner and the library's callback change
// together under the lock: a handler that is not the owner never leaves its
// callback behind in the library.
std::mutex g_relay_lock;
TavriBrowserHandler* g_relay_owner = nullptr;

void SendToFrame(CefRefPtr<CefFrame> frame,
                 CefRefPtr<CefProcessMessage> message) {
  REQUIRE_UI_THREAD();
  // As for every push: only while the frame still shows a page the bridge
  // serves.
  if (!frame->IsValid() || !IsTrustedFrame(frame))
    return;
  frame->SendProcessMessage(PID_RENDERER, message);
}

}  // namespace

// static
void TavriBrowserHandler::AddScreenRelayFunctions(FunctionTable& table) {
  table.Add("ShowDesktopWindow", &TavriBrowserHandler::ShowDesktopWindow);
}

void TavriBrowserHandler::ShowDesktopWindow(
    const CefRefPtr<CefDictionaryValue>& params,
    const CefRefPtr<Callback>& callback,
    const CefRefPtr<CefFrame>& frame) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  const bool loaded = screen_relay_.Load();
  if (!params->GetBool("enable")) {
    {
      std::lock_guard<std::mutex> guard(g_relay_lock);
      if (g_relay_owner == this)
        g_relay_owner = nullptr;
      screen_relay_.Close();
    }
    browser_callback::OnCallbackSuccess(callback, "");
    return;
  }
  // Without the library the page would wait for positions that never come.
  if (!loaded) {
    browser_callback::OnCallbackFail(callback, kNoLibrary, -1);
    return;
  }
  screen_relay_frame_.Set(frame);
  {
    std::lock_guard<std::mutex> guard(g_relay_lock);
    g_relay_owner = this;
    screen_relay_.Show(&TavriBrowserHandler::PosCallback, this);
  }
  browser_callback::OnCallbackSuccess(callback, "");
}

void TavriBrowserHandler::CloseScreenRelay() {
  std::lock_guard<std::mutex> guard(g_relay_lock);
  if (g_relay_owner != this)
    return;
  g_relay_owner = nullptr;
  screen_relay_.Close();
}

// static
void TavriBrowserHandler::PosCallback(float x,
                                      float y,
                                      float w,
                                      float h,
                                      unsigned screen_id,
                                      void* context) {
  auto* handler = static_cast<TavriBrowserHandler*>(context);
  CefRefPtr<CefFrame> frame = handler->screen_relay_frame_.Get();
  if (!frame)
    return;
  // Posted even from the UI thread, so that positions keep their order
  // with the pushes and replies before them.
  CefPostTask(TID_UI,
              base::BindOnce(&SendToFrame, frame,
                             BuildScreenRelayMessage(x, y, w, h, screen_id)));
}

}  // namespace client::browser::tavri
