// Base of the application objects of the client's processes, and the
// classification of a process by its command line.
//
// Threading: GetProcessType may be called from any thread with a command line
// that no other thread uses at the same time.
#ifndef APP_CLIENT_APP_H_
#define APP_CLIENT_APP_H_

#include "include/cef_app.h"
#include "include/cef_command_line.h"
#include "include/cef_ref_ptr.h"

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

 protected:
  ClientApp() = default;
};

}  // namespace client

#endif  // APP_CLIENT_APP_H_
