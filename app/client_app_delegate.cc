/*
 * Carries out the application's requests by looking up the main context's window manager, cookie
 * manager or message loop at the time of each call. Each of these may be absent, and the request
 * then does nothing or takes a shorter way. Two fields tie start-up and termination together: the
 * count of signals keeps a late main window from being created, and the window flag decides
 * whether a signal closes windows or stops the message loop.
 */
#include "app/client_app_delegate.h"

#include <memory>
#include <utility>

#include "app/client_application.h"
#include "bridge/tavri_cookie_manager.h"
#include "context/main_context.h"
#include "context/main_message_loop.h"
#include "diagnostics/file_logger.h"
#include "handler/root_window.h"
#include "handler/root_window_manager.h"
#include "include/base/thread_checks.h"
#include "include/cef_application.h"

namespace client {
ClientAppDelegate::ClientAppDelegate(bool with_osr) : with_osr_(with_osr) {}

// A link is dropped without a message when its text is empty or when there is no main context or
// cookie manager yet; it is not kept for later.
void ClientAppDelegate::HandleURLEvent(const std::string& text) {
  REQUIRE_UI_THREAD();
  // The text carries credentials: it is never logged.
  TAVRI_LOG_ENTRY();
  if (text.empty())
    return;
  MainContext* context = MainContext::Get();
  CefRefPtr<browser::tavri::TavriCookieManager> cookie_manager =
      context ? context->GetCookieMgr() : nullptr;
  if (cookie_manager)
    cookie_manager->LoadUrl(text);
}

void ClientAppDelegate::CreateApplication() {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefApplication> application = CefApplication::GetInstance();
  if (application) {
    application->AddQuitMenuItem(ClientApplication::kQuitLabel,
                                 ClientApplication::kQuitAccelerator);
  }
  // A run asked to end before its window came has nothing to close.
  if (termination_signals_ > 0)
    return;
  RootWindowManager* manager = MainContext::GetRootWindowManagerIfAny();
  // Leaving here keeps window_created_ false, so a later signal still stops the message loop
  // directly.
  if (!manager)
    return;
  // Set before the window is requested: from here on a signal goes through the window manager
  // instead of stopping the loop.
  window_created_ = true;
  auto config = std::make_unique<RootWindowConfig>();
  config->with_osr = with_osr_;
  config->cookie_manager = MainContext::Get()->GetCookieMgr();
  // The manager keeps the window.
  manager->CreateRootWindow(std::move(config));
}

void ClientAppDelegate::TryToTerminateApplication() {
  REQUIRE_UI_THREAD();
  RootWindowManager* manager = MainContext::GetRootWindowManagerIfAny();
  if (manager)
    manager->CloseAllWindows(false);
}

void ClientAppDelegate::TerminateOnSignal(int signal_number) {
  REQUIRE_UI_THREAD();
  // Counted before anything else, because CreateApplication reads the count. Even if there is no
  // loop to stop yet, the main window is then not created.
  ++termination_signals_;
  TAVRI_LOG("signal:%d, count:%d", signal_number, termination_signals_);
  RootWindowManager* manager = MainContext::GetRootWindowManagerIfAny();
  // Without a window no close flow would ever end the run, so the loop is told to quit here.
  if (!window_created_ || !manager) {
    if (MainMessageLoop* loop = MainMessageLoop::Get())
      loop->Quit();
    return;
  }
  // The first signal takes the windows' own close flow, which may ask the
  // user or let the classroom page leave first; whoever sends another one
  // means it.
  manager->CloseAllWindows(termination_signals_ > 1);
}

CefRefPtr<RootWindow> ClientAppDelegate::GetActiveRootWindow() {
  REQUIRE_UI_THREAD();
  RootWindowManager* manager = MainContext::GetRootWindowManagerIfAny();
  // Null when there is no manager, and whatever the manager reports otherwise; callers have to
  // check.
  return manager ? manager->GetActiveRootWindow() : nullptr;
}

CefRefPtr<CefBrowser> ClientAppDelegate::GetActiveBrowser() {
  REQUIRE_UI_THREAD();
  CefRefPtr<RootWindow> window = GetActiveRootWindow();
  return window ? window->GetBrowser() : nullptr;
}

void ClientAppDelegate::ApplicationShouldHandleReopen() {
  REQUIRE_UI_THREAD();
  CefRefPtr<RootWindow> window = GetActiveRootWindow();
  if (window)
    window->Show(CEF_SHOW_STATE_NORMAL);
}

}  // namespace client
