/*
 * Brings up the client's real context for window tests and takes it down again. The constructor
 * builds a command line, prepares the logger and initialises CEF; OpenMainWindow then makes
 * windows through the root window manager and pumps until they are usable. The destructor closes
 * leftover windows before shutdown, using the quit count of the recording loop as its signal. The
 * log readers are static and work on the files of the current process.
 */
#include "tests/support/main_context_env.h"

#include <unistd.h>

#include <filesystem>
#include <utility>

#include "diagnostics/file_logger.h"
#include "include/cef_app.h"
#include "include/cef_command_line.h"
#include "include/cef_task.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/temp_home.h"
#include "windows/root_window_views.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;

CefRefPtr<CefCommandLine> MakeCommandLine(
    const std::vector<std::string>& switches) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  const char* argv[] = {"solvenda"};
  command_line->InitFromArgv(1, argv);
  std::vector<std::string> all = {"use-views", "hide-frame", "use-alloy-style",
                                  "hide-controls"};
  all.insert(all.end(), switches.begin(), switches.end());
  // Only the first equals sign splits: "a=b=c" becomes switch "a" with value "b=c".
  for (const std::string& item : all) {
    const size_t equals = item.find('=');
    if (equals == std::string::npos)
      command_line->AppendSwitch(item);
    else
      command_line->AppendSwitchWithValue(item.substr(0, equals),
                                          item.substr(equals + 1));
  }
  return command_line;
}

}  // namespace

void RecordingMainMessageLoop::PostTask(CefRefPtr<CefTask> task) {
  CefPostTask(TID_UI, task);
}

bool RecordingMainMessageLoop::RunsTasksOnCurrentThread() const {
  return CefCurrentlyOn(TID_UI);
}

MainContextEnv::MainContextEnv(const std::vector<std::string>& switches) {
  FileLogger::Instance()->MakeLogFolder();
  FileLogger::Instance()->SetModuleName("browser");
  context_ = std::make_unique<client::MainContextImpl>(
      MakeCommandLine(switches), true, true);
  // Static, because args keeps only pointers to these arrays.
  static char program[] = "windows_tests";
  static char* argv[] = {program, nullptr};
  CefMainArgs args;
  args.argc = 1;
  args.argv = argv;
  CefSettings settings;
  context_->PopulateSettings(&settings);
  // Set after PopulateSettings so that the test's paths win over the client's. CEF requires
  // cache_path to equal root_cache_path or lie below it.
  settings.cache_path = BrowserCachePath();
  settings.root_cache_path = BrowserCachePath();
  initialized_ =
      context_->Initialize(args, settings, nullptr, nullptr, nullptr);
}

MainContextEnv::~MainContextEnv() {
  // Shutdown is only valid after a successful initialisation.
  if (!initialized_)
    return;
  client::RootWindowManager* windows = manager();
  // Read before the windows are asked to close, so a quit that comes during that call is counted
  // as well.
  if (windows && windows->root_window_count() > 0) {
    // The manager quits the loop once the last window has gone.
    const int quits = loop_.quit_count();
    windows->CloseAllWindows(true);
    RunUntil([this, quits] { return loop_.quit_count() > quits; }, 10000);
  }
  context_->Shutdown();
}

client::RootWindowManager* MainContextEnv::manager() {
  return context_ ? context_->GetRootWindowManager() : nullptr;
}

CefRefPtr<client::RootWindow> MainContextEnv::OpenMainWindow(
    const std::string& url,
    std::function<void(client::RootWindowConfig&)> configure) {
  auto config = std::make_unique<client::RootWindowConfig>();
  config->url = url;
  // Runs after the URL is set, so the callback may replace that too.
  if (configure)
    configure(*config);
  CefRefPtr<client::RootWindow> root_window =
      manager()->CreateRootWindow(std::move(config));
  if (!root_window)
    return nullptr;
  // The cast is unchecked and relies on the views-based windows that the "use-views" switch asks
  // for.
  auto* views = static_cast<client::RootWindowViews*>(root_window.get());
  // Window and browser may come later than CreateRootWindow returns. If they don't appear in time
  // the caller gets null, and a window that does exist is left to the destructor.
  const bool ready = RunUntil([&] {
    return views->views_window() && views->views_window()->window() &&
           root_window->GetBrowser();
  });
  return ready ? root_window : nullptr;
}

// static
std::string MainContextEnv::ReadLog() {
  FileLogger::Instance()->Flush();
  // The marks on both sides make the process id match whole: "-321_" is not found in a name with
  // "-4321_".
  const std::string mine = "-" + std::to_string(getpid()) + "_";
  std::string text;
  // With an error_code a missing log folder gives an empty text instead of an exception.
  std::error_code ec;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(FileLogger::Instance()->LogPath(), ec)) {
    if (entry.path().filename().string().find(mine) == std::string::npos)
      continue;
    text += ReadFile(entry.path().string());
  }
  return text;
}

// static
bool MainContextEnv::LogHas(const std::string& text) {
  return ReadLog().find(text) != std::string::npos;
}

// static
int MainContextEnv::CountInLog(const std::string& text) {
  // Read once, so the count is of one snapshot. Matches don't overlap: "aa" is found twice in
  // "aaaa".
  const std::string log = ReadLog();
  int count = 0;
  for (size_t at = log.find(text); at != std::string::npos;
       at = log.find(text, at + text.size())) {
    ++count;
  }
  return count;
}

}  // namespace test_support
