#include "app/client_main.h"

#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/cache_path.h"
#include "app/client_app.h"
#include "app/client_app_browser.h"
#include "app/client_app_delegate.h"
#include "app/client_application.h"
#include "app/main_context_impl.h"
#include "app/main_message_loop_std.h"
#include "app/problem_notice.h"
#include "app/profile_access.h"
#include "bridge/tavri_cookie_manager.h"
#include "context/quit_rendezvous.h"
#include "diagnostics/file_logger.h"
#include "handler/local_scheme.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/base/thread_checks.h"
#include "include/cef_app.h"
#include "include/cef_command_line.h"
#include "log_upload/log_archive_uploader.h"
#include "transfer/tavri_curl.h"
#include "updater/update_hook.h"
#include "util/app_settings.h"
#include "util/build_config.h"
#include "util/client_version.h"
#include "util/single_instance.h"

// Start-up and shut-down lines carry the entry's name, whichever step
// writes them.
#define RUN_MAIN_LOG(...) \
  FileLogger::Instance()->Log(4, __FILE__, __LINE__, "RunMain", __VA_ARGS__)

namespace client {
namespace {

constexpr char kSep[] = "/";
constexpr char kSettingsFileSwitch[] = "settings-file";
constexpr std::chrono::milliseconds kQuitWait(1000);

bool IsTest(CefRefPtr<CefCommandLine> command_line) {
  return command_line->HasSwitch("IsTest");
}

// The style switches that the main context and the windows read. They go
// onto this command line only, the one the main context gets.
void AppendStyleSwitches(CefRefPtr<CefCommandLine> command_line) {
  command_line->AppendSwitch("use-views");
  command_line->AppendSwitch("hide-top-menu");
  command_line->AppendSwitch("hide-frame");
  command_line->AppendSwitch("hide-overlays");
  command_line->AppendSwitch("use-alloy-style");
  if (!command_line->HasSwitch("IsAdmin"))
    command_line->AppendSwitch("hide-controls");
}

void PrepareLogger() {
  FileLogger::SetUploader(std::make_shared<LogArchiveUploader>());
  FileLogger::DeleteOldLogFiles();
  FileLogger::Instance()->MakeLogFolder();
  FileLogger::Instance()->SetModuleName("browser");
  FileLogger::SetWriteFailureCallback(&NoticeLogWriteFailure);
}

// A profile that cannot be written (read-only or full disk) is told; the
// client runs on, keeping what it can.
void CheckProfile() {
  if (std::optional<ProfileProblem> problem = FindProfileProblem())
    NoticeProfileProblem(problem->folder, problem->error);
}

// The run-time settings: the file named by "settings-file", else
// settings.json in the profile folder (usually absent).
void LoadSettings(CefRefPtr<CefCommandLine> command_line) {
  std::string path = command_line->GetSwitchValue(kSettingsFileSwitch);
  if (path.empty())
    path = FileLogger::GetProfilesFolder() + kSep + AppSettings::kFileName;
  const bool loaded = AppSettings::Get()->LoadFile(path);
  RUN_MAIN_LOG("settings:%s, loaded:%d", path.c_str(), loaded);
}

bool ProbeClassroomService() {
  CefRefPtr<tavri::TavriCurl> curl =
      new tavri::TavriCurl(AppSettings::Get()->ClassroomHost());
  const bool reachable = curl->ResolveHost();
  RUN_MAIN_LOG("ResolveHost:%d", reachable ? 1 : 0);
  return reachable;
}

CefSettings BuildSettings(MainContextImpl& context) {
  CefSettings settings;
  settings.no_sandbox = true;
  settings.log_file = FileLogger::Instance()->LogPath() + kSep + "debug.log";
  settings.root_cache_path = GetCachPath();
  context.PopulateSettings(&settings);
  return settings;
}

void StopLogger(ClientApp::ProcessType type) {
  if (type != ClientApp::BrowserProcess && type != ClientApp::RendererProcess)
    return;
  FileLogger::SetWriteFailureCallback(nullptr);
  FileLogger::Instance()->Terminate();
  FileLogger::Destroy(FileLogger::Instance());
  if (type == ClientApp::RendererProcess)
    FileLogger::Destroy(FileLogger::Instance2());
}

}  // namespace

int RunMain(int argc, char** argv) {
  REQUIRE_UI_THREAD();
  // What the client and its engine write (sign-in cookies among it) is for
  // this user alone; trees of earlier versions are made so below.
  umask(077);
  // The engine is linked into the executable: there is no library to load.
  CefRefPtr<ClientApplication> application = new ClientApplication();
  CHECK(application->application());

  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromArgv(argc, argv);
  const ClientApp::ProcessType process_type =
      ClientApp::GetProcessType(command_line);

  // A later start hands its command line over before it touches the cache:
  // preparing the cache may empty the folder the running client uses.
  if (process_type == ClientApp::BrowserProcess &&
      tavri_util::IsProcessExists()) {
    const bool handed_over = tavri_util::SendPipeMessage(command_line);
    if (!handed_over)
      NoticeHandOverFailure();
    application->application()->Shutdown();
    return handed_over ? 0 : 1;
  }
  const int made_private = MakeProfilesPrivate();
  command_line->AppendSwitchWithValue("cache-path", GetCachPath());

  CefRefPtr<ClientAppBrowser> app;
  bool service_reachable = false;
  if (process_type == ClientApp::BrowserProcess) {
    app = new ClientAppBrowser();
    AppendStyleSwitches(command_line);
    PrepareLogger();
    // Before the update hook: the update-report host is a setting.
    LoadSettings(command_line);
    if (HandleUpdate(IsTest(command_line))) {
      application->application()->Shutdown();
      return 0;
    }
    RUN_MAIN_LOG("version:%s, commit:%s", ClientVersion().c_str(),
                 build_config::kRevision);
    if (made_private > 0)
      RUN_MAIN_LOG("profile: %d entries made private", made_private);
    CheckProfile();
    service_reachable = ProbeClassroomService();
  }

  auto context =
      std::make_unique<MainContextImpl>(command_line, true, service_reachable);
  CefSettings settings = BuildSettings(*context);
  auto message_loop = std::make_unique<MainMessageLoopStd>();
  settings.uncaught_exception_stack_size = 10;

  CefRefPtr<browser::tavri::TavriCookieManager> cookie_manager =
      new browser::tavri::TavriCookieManager();
  CefMainArgs main_args;
  main_args.argc = argc;
  main_args.argv = argv;
  if (!context->Initialize(main_args, settings, app, nullptr, cookie_manager)) {
    const int exit_code = CefGetExitCode();
    LOG(ERROR) << "The browser layer could not start (is there a display?); "
                  "exit status "
               << exit_code << ".";
    application->application()->Shutdown();
    return exit_code;
  }

  CefRefPtr<ClientAppDelegate> delegate =
      new ClientAppDelegate(settings.windowless_rendering_enabled);
  application->SetDelegate(delegate);
  // The main window waits for the local scheme's frame rules (a matter of
  // milliseconds), so that the engine guards its pages from the first
  // request on.
  scheme_local::RegisterSchemeHandlers(
      base::BindOnce(&ClientAppDelegate::CreateApplication, delegate));

  const int result = message_loop->Run();

  // The last line of a run: seeing it in the file says that the logger
  // wrote everything before it stopped.
  RUN_MAIN_LOG("run ended:%d", result);
  StopLogger(process_type);
  WaitForQuit(kQuitWait);
  HandleUpdate(IsTest(command_line));

  context->Shutdown();
  application->SetDelegate(nullptr);
  application->application()->Shutdown();
  message_loop.reset();
  context.reset();
  return result;
}

}  // namespace client
