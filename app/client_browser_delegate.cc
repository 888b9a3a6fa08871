/*
 * Supplies the client's own answers to the browser-process events that ClientAppBrowser forwards.
 * It keeps no state: each hook reads the main context or a command line when it is called. A
 * relaunch becomes a further root window in the running process, and a request for a default
 * client gets a new handler.
 */
#include "app/client_browser_delegate.h"

#include <memory>

#include "bridge/tavri_cookie_manager.h"
#include "context/main_context.h"
#include "handler/default_client_handler.h"
#include "handler/root_window.h"
#include "handler/root_window_manager.h"
#include "include/base/cef_logging.h"
#include "include/base/thread_checks.h"

namespace client {
namespace {

constexpr char kCrlSetsPath[] = "crl-sets-path";

// Switches that only take effect at the first start.
constexpr const char* kStartOnlySwitches[] = {
    "multi-threaded-message-loop",
    "off-screen-rendering-enabled",
    "use-views",
};

}  // namespace

void ClientBrowserDelegate::OnBeforeCommandLineProcessing(
    CefRefPtr<ClientAppBrowser> app,
    CefRefPtr<CefCommandLine> command_line) {
  REQUIRE_UI_THREAD();
  MainContext* context = MainContext::Get();
  // The main context must exist before the engine processes its command line, or the touch setting
  // has no effect.
  if (context && context->TouchEventsEnabled())
    command_line->AppendSwitchWithValue("touch-events", "enabled");
}

void ClientBrowserDelegate::OnContextInitialized(
    CefRefPtr<ClientAppBrowser> app) {
  REQUIRE_UI_THREAD();
  // The switch is looked up in the process's global command line, since this event brings none of
  // its own.
  CefRefPtr<CefCommandLine> command_line =
      CefCommandLine::GetGlobalCommandLine();
  if (!command_line->HasSwitch(kCrlSetsPath))
    return;
  // The engine checks revocation through the system's TLS library and takes
  // no revocation list from the client.
  LOG(WARNING) << "The --" << kCrlSetsPath
               << " command-line switch is not supported by this engine.";
}

bool ClientBrowserDelegate::OnAlreadyRunningAppRelaunch(
    CefRefPtr<ClientAppBrowser> app,
    CefRefPtr<CefCommandLine> command_line,
    const CefString& current_directory) {
  REQUIRE_UI_THREAD();
  // These switches are only reported. They stay in the command line, and the new window's
  // configuration receives them with the rest.
  for (const char* name : kStartOnlySwitches) {
    if (command_line->HasSwitch(name)) {
      LOG(WARNING) << "The --" << name
                   << " command-line switch is ignored on app relaunch.";
    }
  }
  if (RootWindowManager* manager = MainContext::GetRootWindowManagerIfAny()) {
    // The configuration gets its own copy, so it does not share the command-line object that the
    // caller passed in.
    auto config = std::make_unique<RootWindowConfig>(command_line->Copy());
    manager->CreateRootWindow(std::move(config));
  }
  // Also true when there is no manager and no window was requested: the relaunch counts as
  // handled, and ClientAppBrowser asks no further delegate.
  return true;
}

CefRefPtr<CefClient> ClientBrowserDelegate::GetDefaultClient(
    CefRefPtr<ClientAppBrowser> app) {
  REQUIRE_UI_THREAD();
  LOG(INFO) << "Creating a chrome browser with the default client";
  // Each call makes a separate handler, and no reference to it is kept here. As the result is not
  // null, it ends the search in ClientAppBrowser.
  return new DefaultClientHandler(std::nullopt);
}

}  // namespace client
