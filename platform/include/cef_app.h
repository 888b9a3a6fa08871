// The application object handed to the platform at start-up; the system's
// process classes derive from it.
//
// Only the command-line hook exists so far; the browser layer adds the
// handler getters it needs when it arrives.
//
// Threading: the platform calls the hooks on the process's main thread.
#ifndef PLATFORM_INCLUDE_CEF_APP_H_
#define PLATFORM_INCLUDE_CEF_APP_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_command_line.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

class CefApp : public virtual CefBaseRefCounted {
 public:
  // Lets the application change the command line before the platform reads
  // it. |process_type| is empty for the browser process.
  virtual void OnBeforeCommandLineProcessing(
      const CefString& process_type,
      CefRefPtr<CefCommandLine> command_line) {}
};

#endif  // PLATFORM_INCLUDE_CEF_APP_H_
