// The desktop application object of the browser process: one instance per
// user session over the session bus, the application menu, and requests
// from the desktop (a later start of the program, re-activation, quit).
//
// A second start of the program registers too, finds the first one
// (the primary instance) and hands it its arguments with SendToPrimary.
// Without a session bus, or when the bus does not answer within a short
// time, registration succeeds as a lone instance that nobody can reach.
//
// Threading: UI (main) thread only; the handler's callbacks run there, from
// the main loop (CefRunMessageLoop), in the primary instance.
#ifndef PLATFORM_INCLUDE_CEF_APPLICATION_H_
#define PLATFORM_INCLUDE_CEF_APPLICATION_H_

#include <vector>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

class CefApplicationHandler : public virtual CefBaseRefCounted {
 public:
  // A later start handed over its arguments: the program's argv without the
  // program itself (switches and arguments as given).
  virtual void OnRelaunch(const std::vector<CefString>& arguments) {}
  // The desktop asked to bring the application forward.
  virtual void OnActivate() {}
  // Quit was chosen from the application menu or its shortcut.
  virtual void OnQuit() {}
  // The process was asked to end by |signal_number| (SIGTERM or SIGINT).
  // From the moment the application exists, these signals no longer end
  // the process by themselves: they arrive here, from the main loop.
  virtual void OnTerminationSignal(int signal_number) {}
};

class CefApplication : public virtual CefBaseRefCounted {
 public:
  // |application_id| is a D-Bus name such as "com.example.client". One
  // application exists per process; a second Create returns null.
  static CefRefPtr<CefApplication> Create(const CefString& application_id);
  // The application of this process, if one was created and not shut down.
  static CefRefPtr<CefApplication> GetInstance();

  // Requests that arrive while no handler is set wait for one and are then
  // delivered in order.
  virtual void SetHandler(CefRefPtr<CefApplicationHandler> handler) = 0;
  // Adds "quit" with |label| to the application menu; |accelerator| is a
  // shortcut such as "<Primary>q" (works in the windows of this process).
  virtual void AddQuitMenuItem(const CefString& label,
                               const CefString& accelerator) = 0;

  // Registers this process once; false when another process is the primary
  // instance, also when that one does not answer within a few seconds (its
  // loop blocked): SendToPrimary then fails at once. Initialises the
  // toolkit when that has not happened yet. Without a display or a session
  // bus that answers, this process is a lone instance and the answer is
  // true.
  virtual bool Register() = 0;
  virtual bool IsRemote() = 0;
  // Hands |argv| (program first) to the primary instance and waits until it
  // has taken them, a few seconds at most; false when this process is not a
  // remote instance or the primary could not be reached or did not answer
  // in time. The bus connection is closed after a wait that timed out.
  virtual bool SendToPrimary(const std::vector<CefString>& argv) = 0;
  // Drops the handler and the application; the next Create may make a new
  // one. The primary gives up its bus name with it.
  virtual void Shutdown() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_APPLICATION_H_
