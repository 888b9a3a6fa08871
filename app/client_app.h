// Base of the application objects of the client's processes: the
// classification of a process by its command line and the custom schemes
// every process registers.
//
// Threading: GetProcessType may be called from any thread with a command line
// that no other thread uses at the same time. OnRegisterCustomSchemes runs
// during CefInitialize on the main thread.
#ifndef APP_CLIENT_APP_H_
#define APP_CLIENT_APP_H_

#include "include/cef_app.h"
#include "include/cef_command_line.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_scheme.h"

namespace client {

// Reference counting is left to the concrete process classes.
class ClientApp : public CefApp {
 public:
  enum ProcessType {
    BrowserProcess = 0,
    RendererProcess = 1,
    ZygoteProcess = 2,
    OtherProcess = 3,
    GpuProcess = 4,
    UtilityProcess = 5,
    CacheServerProcess = 6,
  };

  // The browser process has no "type" switch; helper processes name their
  // kind in its value (matched exactly, case included).
  static ProcessType GetProcessType(CefRefPtr<CefCommandLine> command_line);

  // The client's custom schemes: "local", standard, secure, CORS- and
  // fetch-enabled.
  static constexpr char kLocalScheme[] = "local";
  static constexpr int kLocalSchemeOptions =
      CEF_SCHEME_OPTION_STANDARD | CEF_SCHEME_OPTION_SECURE |
      CEF_SCHEME_OPTION_CORS_ENABLED | CEF_SCHEME_OPTION_FETCH_ENABLED;

  // CefApp:
  void OnRegisterCustomSchemes(
      CefRawPtr<CefSchemeRegistrar> registrar) override;

 protected:
  ClientApp() = default;

 private:
  static void RegisterCustomSchemes(CefRawPtr<CefSchemeRegistrar> registrar);
};

}  // namespace client

#endif  // APP_CLIENT_APP_H_
