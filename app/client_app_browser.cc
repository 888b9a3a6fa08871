/*
 * Sets the switches of the browser process and passes the engine's browser-process events on to
 * delegates. The constructor fills the delegate set, and the hooks then walk it without changing
 * it. Notifications reach each delegate, while a question that needs one answer stops at the first
 * delegate that gives it. The engine asks for the command-line policy before its context is
 * initialized; child launches and relaunches come later and get command lines of their own.
 */
#include "app/client_app_browser.h"

#include "app/client_browser_delegate.h"
#include "app/user_agent.h"
#include "diagnostics/file_logger.h"
#include "include/base/thread_checks.h"

namespace client {
namespace {

constexpr char kOffScreenRendering[] = "off-screen-rendering-enabled";
constexpr char kSharedTexture[] = "shared-texture-enabled";
constexpr char kEnableGpu[] = "enable-gpu";
constexpr char kUseViews[] = "use-views";
constexpr char kTopChromeMd[] = "top-chrome-md";
constexpr char kEnableCrashLimit[] = "enable-gpu-process-crash-limit-tavri";
constexpr char kDisableCrashLimit[] = "disable-gpu-process-crash-limit-tavri";
constexpr char kProcessType[] = "type";
constexpr char kRendererType[] = "renderer";

// Adds two independent groups of switches. With "off-screen-rendering-enabled" alone, both GPU
// switches are added; if "shared-texture-enabled" or "enable-gpu" is there too, neither is.
void AppendGpuPolicy(CefRefPtr<CefCommandLine> command_line) {
  // Off-screen rendering without shared textures would copy every frame
  // through the GPU; software is faster then, unless the user insists.
  if (command_line->HasSwitch(kOffScreenRendering) &&
      !command_line->HasSwitch(kSharedTexture) &&
      !command_line->HasSwitch(kEnableGpu)) {
    command_line->AppendSwitch("disable-gpu");
    command_line->AppendSwitch("disable-gpu-compositing");
  }
  // A value that the command line already carries for this switch is kept; the default is added
  // only when the switch is absent.
  if (command_line->HasSwitch(kUseViews) &&
      !command_line->HasSwitch(kTopChromeMd)) {
    command_line->AppendSwitchWithValue(kTopChromeMd, "non-material");
  }
}

void AppendMediaPolicy(CefRefPtr<CefCommandLine> command_line) {
  // The classroom starts audio and video by itself and uses camera and
  // microphone without a browser prompt.
  command_line->AppendSwitchWithValue("autoplay-policy",
                                      "no-user-gesture-required");
  command_line->AppendSwitch("enable-media-stream");
  // In Chromium this switch skips the permission prompt and accepts the request;
  // "enable-media-stream" alone does not do that.
  command_line->AppendSwitch("use-fake-ui-for-media-stream");
  command_line->AppendSwitch("disable-chrome-login-prompt");
  command_line->AppendSwitch("disable-pinch");
}

}  // namespace

ClientAppBrowser::ClientAppBrowser() {
  REQUIRE_UI_THREAD();
  // The set has to be complete before the engine calls the first hook. It holds references, so the
  // delegates live at least as long as this object.
  CreateDelegates(delegates_);
}

ClientAppBrowser::~ClientAppBrowser() = default;

// static
void ClientAppBrowser::CreateDelegates(DelegateSet& delegates) {
  REQUIRE_UI_THREAD();
  delegates.insert(new ClientBrowserDelegate());
}

void ClientAppBrowser::OnBeforeCommandLineProcessing(
    const CefString& process_type,
    CefRefPtr<CefCommandLine> command_line) {
  REQUIRE_UI_THREAD();
  if (!process_type.empty())
    return;
  AppendGpuPolicy(command_line);
  AppendMediaPolicy(command_line);
  command_line->AppendSwitchWithValue("log-severity", "error");
  // Without the enabling switch the disabling one is added; with it, the command line gets neither
  // from here.
  if (!command_line->HasSwitch(kEnableCrashLimit))
    command_line->AppendSwitch(kDisableCrashLimit);
  command_line->AppendSwitch("use-mock-keychain");
  command_line->AppendSwitchWithValue("user-agent", GetUserAgent());
  command_line->AppendSwitchWithValue("lang", "zh-CN");
  // Delegates come last, so they see the switches added above and can still add their own.
  for (const CefRefPtr<Delegate>& delegate : delegates_)
    delegate->OnBeforeCommandLineProcessing(this, command_line);
}

CefRefPtr<CefBrowserProcessHandler>
ClientAppBrowser::GetBrowserProcessHandler() {
  REQUIRE_UI_THREAD();
  // This object is its own browser-process handler. With a null result the engine would have no
  // object on which to call the hooks below.
  return this;
}

void ClientAppBrowser::OnContextInitialized() {
  REQUIRE_UI_THREAD();
  for (const CefRefPtr<Delegate>& delegate : delegates_)
    delegate->OnContextInitialized(this);
}

void ClientAppBrowser::OnBeforeChildProcessLaunch(
    CefRefPtr<CefCommandLine> command_line) {
  REQUIRE_UI_THREAD();
  // The logging and audio switches are for renderers alone. A launch with "type=gpu-process", for
  // example, skips this block but still reaches the delegates.
  if (command_line->GetSwitchValue(kProcessType) == CefString(kRendererType)) {
    // Renderer-side logging writes into this run's log folder.
    command_line->AppendSwitchWithValue(
        "tavri-log-folder", FileLogger::Instance()->GetLogPath(std::string()));
    command_line->AppendSwitch("tavri-audio");
    command_line->AppendSwitch("cef-audio-filter-process-input");
  }
  for (const CefRefPtr<Delegate>& delegate : delegates_)
    delegate->OnBeforeChildProcessLaunch(this, command_line);
}

CefRefPtr<CefClient> ClientAppBrowser::GetDefaultClient() {
  REQUIRE_UI_THREAD();
  // The first client that is not null wins and later delegates are not asked. The order is the
  // set's own sorting, not the order of insertion, so delegates must not rely on coming first.
  for (const CefRefPtr<Delegate>& delegate : delegates_) {
    CefRefPtr<CefClient> client = delegate->GetDefaultClient(this);
    if (client)
      return client;
  }
  return nullptr;
}

bool ClientAppBrowser::OnAlreadyRunningAppRelaunch(
    CefRefPtr<CefCommandLine> command_line,
    const CefString& current_directory) {
  REQUIRE_UI_THREAD();
  // A delegate that returns true ends the walk, so the ones after it never hear of the relaunch.
  // If none does, the caller gets false.
  for (const CefRefPtr<Delegate>& delegate : delegates_) {
    if (delegate->OnAlreadyRunningAppRelaunch(this, command_line,
                                              current_directory)) {
      return true;
    }
  }
  return false;
}

}  // namespace client
