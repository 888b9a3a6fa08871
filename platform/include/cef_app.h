// The application object, global settings, and start-up / shut-down of the
// browser layer.
//
// Threading: CefInitialize and CefShutdown run on the main thread; the
// application's callbacks run there too.
#ifndef PLATFORM_INCLUDE_CEF_APP_H_
#define PLATFORM_INCLUDE_CEF_APP_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_client.h"
#include "include/cef_command_line.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

class CefSchemeRegistrar;

template <class T>
using CefRawPtr = T*;

using cef_color_t = unsigned int;

enum cef_log_severity_t {
  LOGSEVERITY_DEFAULT,
  LOGSEVERITY_VERBOSE,
  LOGSEVERITY_DEBUG = LOGSEVERITY_VERBOSE,
  LOGSEVERITY_INFO,
  LOGSEVERITY_WARNING,
  LOGSEVERITY_ERROR,
  LOGSEVERITY_FATAL,
  LOGSEVERITY_DISABLE = 99,
};

// Global settings of the browser layer, filled before CefInitialize.
struct CefSettings {
  bool no_sandbox = false;
  bool multi_threaded_message_loop = false;
  bool external_message_pump = false;
  bool windowless_rendering_enabled = false;
  // Website data (cache, cookies, local storage) lives under cache_path;
  // root_cache_path is the folder that must contain it.
  CefString cache_path;
  CefString root_cache_path;
  bool persist_session_cookies = true;
  CefString user_agent;
  CefString locale;
  CefString log_file;
  cef_log_severity_t log_severity = LOGSEVERITY_DEFAULT;
  // Comma-separated languages, most preferred first ("zh-CN,en-US").
  CefString accept_language_list;
  cef_color_t background_color = 0;
  int uncaught_exception_stack_size = 0;
  // Folder of the web-process extension; empty for the installed one.
  CefString browser_subprocess_path;
};

struct CefMainArgs {
  int argc = 0;
  char** argv = nullptr;
};

class CefBrowserProcessHandler : public virtual CefBaseRefCounted {
 public:
  // The browser layer is ready: browsers may be created from here on.
  virtual void OnContextInitialized() {}
  // The web process is about to start with |command_line|, whose switches
  // reach the web-process extension.
  virtual void OnBeforeChildProcessLaunch(
      CefRefPtr<CefCommandLine> command_line) {}
  // The client of browsers made without one.
  virtual CefRefPtr<CefClient> GetDefaultClient() { return nullptr; }
};

// The application: hooks that shape the browser layer before it starts.
class CefApp : public virtual CefBaseRefCounted {
 public:
  // Last chance to change the process's command line before the switches
  // are read; |process_type| is empty in the browser process.
  virtual void OnBeforeCommandLineProcessing(
      const CefString& process_type,
      CefRefPtr<CefCommandLine> command_line) {}
  virtual void OnRegisterCustomSchemes(
      CefRawPtr<CefSchemeRegistrar> registrar) {}
  virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() {
    return nullptr;
  }
};

// Starts the browser layer. False when it cannot start (for example no
// display); CefGetExitCode() then gives the process's exit status.
bool CefInitialize(const CefMainArgs& args,
                   const CefSettings& settings,
                   CefRefPtr<CefApp> application,
                   void* windows_sandbox_info);
// Stops the browser layer once every browser has closed.
void CefShutdown();
int CefGetExitCode();

#endif  // PLATFORM_INCLUDE_CEF_APP_H_
