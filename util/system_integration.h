// The desktop's folders and programs as the classroom page uses them: the
// desktop folder, revealing a file in the file manager, opening an image
// in the default viewer, and the screen-capture permission.
//
// Paths from the page are used as paths only: they reach the desktop as
// file URIs or single arguments, never through a shell.
//
// Threading: any thread but the UI thread (the calls may wait on the file
// system or the session bus, a limited time).
#ifndef UTIL_SYSTEM_INTEGRATION_H_
#define UTIL_SYSTEM_INTEGRATION_H_

#include <string>

#include "include/cef_string.h"

namespace tavri_util {

// The user's desktop folder (the XDG desktop directory); empty when no
// home can be found.
std::string GetDesktopPath();

// Shows |path| selected in the file manager (else opens its folder) without
// waiting for it; false, with nothing done, when |path| does not exist.
bool PopupFileFolder(const std::string& path);

// Opens |path| in the default application for its image type, when it is a
// regular file whose bytes are an image (its name does not count); false
// otherwise, or when no viewer could be started.
bool OpenImageFile(const CefString& path);

// Linux desktops keep no per-application screen-capture grant to reset:
// X11 needs none, and the Wayland portals ask again in every session. So
// there is nothing to do, and the answer is true.
bool ResetScreenCaptureAuth();

}  // namespace tavri_util

#endif  // UTIL_SYSTEM_INTEGRATION_H_
