// One client per user session: a later start hands its command line to the
// running client (the primary instance) over the desktop application object.
//
// Threading: main thread, at start-up before the browser layer starts.
#ifndef UTIL_SINGLE_INSTANCE_H_
#define UTIL_SINGLE_INSTANCE_H_

#include "include/cef_command_line.h"
#include "include/cef_ref_ptr.h"

namespace tavri_util {

// Registers the application (once per process); true when another client
// of this session is running already. False, too, without a session bus.
bool IsProcessExists();

// Hands |command_line| to the running client; true once it has taken it.
bool SendPipeMessage(CefRefPtr<CefCommandLine> command_line);

}  // namespace tavri_util

#endif  // UTIL_SINGLE_INSTANCE_H_
