// Connects to the session bus with a deadline. GDBus itself waits without
// limit for a bus that accepts a connection but never answers; the
// application must not hang at start-up for that, so the connection is
// made on a worker thread and cancelled when the deadline passes.
//
// Threading: any thread; blocks for at most about the deadline.
#ifndef PLATFORM_SRC_APP_SESSION_BUS_PROBE_H_
#define PLATFORM_SRC_APP_SESSION_BUS_PROBE_H_

#include <gio/gio.h>

#include <chrono>

#include "src/glib/g_ref_ptr.h"

namespace platform {

// The shared session bus connection (GDBus's singleton, so later users get
// it at once), or null when there is no bus or it did not answer in time.
GRefPtr<GDBusConnection> ConnectSessionBus(std::chrono::milliseconds deadline);

}  // namespace platform

#endif  // PLATFORM_SRC_APP_SESSION_BUS_PROBE_H_
