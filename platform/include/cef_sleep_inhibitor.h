// Keeps the desktop session awake: while the inhibitor is held, the
// session neither goes idle (screen saver, blanking, locking) nor suspends
// the machine. The session's own services hold the inhibitor for this
// process over the session bus: the GNOME-style session manager
// (org.gnome.SessionManager, idle and suspend), else the freedesktop
// screen saver (idle) and power management (suspend) interfaces. They
// drop it when released, or when this process's bus connection goes,
// that is when the process ends in any way.
//
// Threading: any thread but the UI thread; calls are serialised. Each
// waits on the bus kCefSessionBusCallTimeoutMs per call at most (and as
// long for the connection to the bus), so a bus or service that does not
// answer cannot hang the caller.
#ifndef PLATFORM_INCLUDE_CEF_SLEEP_INHIBITOR_H_
#define PLATFORM_INCLUDE_CEF_SLEEP_INHIBITOR_H_

#include "include/cef_string.h"

inline constexpr int kCefSessionBusCallTimeoutMs = 2000;

// Holds the inhibitor, with |reason| for the session to show. True when it
// is held; a held one is kept as it is (the first reason stays).
bool CefInhibitSleep(const CefString& reason);
// Releases a held inhibitor; nothing happens when none is held.
void CefReleaseSleepInhibitor();
bool CefSleepInhibited();

#endif  // PLATFORM_INCLUDE_CEF_SLEEP_INHIBITOR_H_
