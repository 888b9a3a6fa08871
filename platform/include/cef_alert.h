// A native modal alert that is not attached to any window.
//
// Threading: call on the process's main thread (the GTK thread). The call
// blocks until the user answers, running a nested main loop, so UI tasks and
// events keep being served meanwhile. Called on any other thread it shows
// nothing and returns -1, because GTK may only be touched on its own thread.
#ifndef PLATFORM_INCLUDE_CEF_ALERT_H_
#define PLATFORM_INCLUDE_CEF_ALERT_H_

#include "include/cef_string.h"

// Shows a note-level alert with |title| as its header, |message| below it and
// up to two buttons. An empty |alternate_button| leaves that button out.
// Returns 0 when the default button was chosen, 1 for the alternate button,
// 2 when the alert was closed in another way (Escape, window close) and -1
// when no alert could be shown (no display, or not on the main thread).
int CefShowModalAlert(const CefString& title,
                      const CefString& message,
                      const CefString& default_button,
                      const CefString& alternate_button);

#endif  // PLATFORM_INCLUDE_CEF_ALERT_H_
