// CefInitialize / CefShutdown / CefGetExitCode over GTK and the web context.
#include <gtk/gtk.h>

#include <string>
#include <utility>
#include <vector>

#include "include/base/thread_checks.h"
#include "include/cef_app.h"
#include "include/cef_command_line.h"
#include "include/cef_task.h"
#include "src/browser/browser_impl.h"
#include "src/browser/browser_registry.h"
#include "src/browser/scheme_registrar_impl.h"
#include "src/browser/web_context.h"
#include "src/command_line/command_line_global.h"

namespace {

int g_exit_code = 0;

// Lets the application change the command line, then makes the changed
// line the process's own.
void ProcessCommandLine(CefRefPtr<CefApp> app) {
  if (!app)
    return;
  // The application edits a copy; the global line stays as it was until the words are set back
  // below.
  CefRefPtr<CefCommandLine> line =
      CefCommandLine::GetGlobalCommandLine()->Copy();
  app->OnBeforeCommandLineProcessing(CefString(), line);
  std::vector<CefString> words;
  line->GetArgv(words);
  std::vector<std::string> utf8;
  utf8.reserve(words.size());
  for (const CefString& word : words)
    utf8.push_back(word.ToString());
  // These pointers lead into the strings of utf8, so all strings must be in place first and must
  // outlive the call below.
  std::vector<const char*> argv;
  argv.reserve(utf8.size());
  for (const std::string& word : utf8)
    argv.push_back(word.c_str());
  SetGlobalCommandLine(static_cast<int>(argv.size()), argv.data());
}

std::vector<std::pair<std::string, int>> RegisterSchemes(
    CefRefPtr<CefApp> app) {
  // The registrar lives only for this call, so the application has to add its schemes inside the
  // callback and not keep the pointer.
  platform::SchemeRegistrarImpl registrar;
  if (app)
    app->OnRegisterCustomSchemes(&registrar);
  return registrar.TakeSchemes();
}

}  // namespace

bool CefInitialize(const CefMainArgs& args,
                   const CefSettings& settings,
                   CefRefPtr<CefApp> application,
                   void* windows_sandbox_info) {
  REQUIRE_UI_THREAD();
  // A second call while the context exists fails and leaves the exit code alone.
  if (platform::WebContext::Get())
    return false;
  int argc = args.argc;
  char** argv = args.argv;
  if (!gtk_init_check(&argc, &argv)) {
    g_exit_code = 1;
    return false;
  }
  SetGlobalCommandLine(args.argc, args.argv);
  // Comes before the context is made, so the application's switches are already in the global line
  // by then.
  ProcessCommandLine(application);
  if (!platform::WebContext::Create(settings, application,
                                    RegisterSchemes(application))) {
    g_exit_code = 1;
    return false;
  }
  g_exit_code = 0;
  // Told last, once the context exists, but still before CefInitialize returns.
  CefRefPtr<CefBrowserProcessHandler> handler =
      application ? application->GetBrowserProcessHandler() : nullptr;
  if (handler)
    handler->OnContextInitialized();
  return true;
}

void CefShutdown() {
  REQUIRE_UI_THREAD();
  if (!platform::WebContext::Get())
    return;
  // Iterates over a copy of the list, since closing a browser takes it off the registry.
  for (const CefRefPtr<platform::BrowserImpl>& browser :
       platform::AllBrowsers()) {
    browser->CloseNow();
  }
  // Browsers close while the context still exists, and the threads end last.
  platform::WebContext::Destroy();
  CefShutdownThreads();
}

int CefGetExitCode() {
  return g_exit_code;
}
