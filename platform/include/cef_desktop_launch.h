// Handing files and folders to the desktop's own programs: the file
// manager shows an item, the default application opens a file. No shell is
// involved anywhere: a path travels as a file URI or as one argument, so
// its characters never become a command.
//
// Threading: any thread but the UI thread (the calls may wait on the
// session bus and the file system, a limited time: see each).
#ifndef PLATFORM_INCLUDE_CEF_DESKTOP_LAUNCH_H_
#define PLATFORM_INCLUDE_CEF_DESKTOP_LAUNCH_H_

#include <string>

// How long the file manager may take to answer, its start by the bus
// included.
inline constexpr int kCefShowItemsTimeoutMs = 10000;

// Shows |path| selected in the user's file manager
// (org.freedesktop.FileManager1.ShowItems on the session bus); when none
// answers in time, opens the folder that holds |path| with the folder's
// default application instead. The work runs on a thread of the layer's
// own, in order, and the call returns at once: false only when |path| does
// not exist (nothing is done then).
bool CefShowItemInFileManager(const std::string& path);

// The MIME type that the first bytes of |path| tell ("image/png", ...),
// never its name; empty unless it is a regular file that can be read. A
// FIFO or a device is not opened for more than its type.
std::string CefSniffFileMimeType(const std::string& path);

// Starts the default application for |mime_type| with |path| as its one
// file; false when there is none or it could not be started.
bool CefOpenWithDefaultApplication(const std::string& path,
                                   const std::string& mime_type);

#endif  // PLATFORM_INCLUDE_CEF_DESKTOP_LAUNCH_H_
