#include "app/client_app_delegate.h"

#include <memory>
#include <utility>

#include "app/client_application.h"
#include "bridge/tavri_cookie_manager.h"
#include "context/main_context.h"
#include "diagnostics/file_logger.h"
#include "handler/root_window.h"
#include "handler/root_window_manager.h"
#include "include/base/thread_checks.h"
#include "include/cef_application.h"

namespace client {
namespace {}  // namespace

ClientAppDelegate::ClientAppDelegate(bool with_osr) : with_osr_(with_osr) {}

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
  RootWindowManager* manager = MainContext::GetRootWindowManagerIfAny();
  if (!manager)
    return;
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

CefRefPtr<RootWindow> ClientAppDelegate::GetActiveRootWindow() {
  REQUIRE_UI_THREAD();
  RootWindowManager* manager = MainContext::GetRootWindowManagerIfAny();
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
