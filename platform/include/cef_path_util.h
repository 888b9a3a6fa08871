// Well-known paths of the running program.
//
// Threading: any thread.
#ifndef PLATFORM_INCLUDE_CEF_PATH_UTIL_H_
#define PLATFORM_INCLUDE_CEF_PATH_UTIL_H_

#include "include/cef_string.h"

enum cef_path_key_t {
  PK_DIR_CURRENT,
  PK_DIR_EXE,  // folder of the running executable
  // Folder of the platform's loadable modules: <root>/Frameworks/platform,
  // so that "/.." from it is the Frameworks folder of the installed tree.
  PK_DIR_MODULE,
  PK_DIR_TEMP,
  PK_FILE_EXE,     // the running executable
  PK_FILE_MODULE,  // the running executable, which links the platform
  PK_LOCAL_APP_DATA,
  PK_USER_DATA,
  PK_DIR_RESOURCES,  // <root>/Resources
  // The user's desktop folder: XDG_DESKTOP_DIR of the user's user-dirs.dirs
  // ($XDG_CONFIG_HOME, else ~/.config), else <home>/Desktop (not created).
  PK_USER_DESKTOP,
};
using PathKey = cef_path_key_t;

bool CefGetPath(PathKey key, CefString& path);

#endif  // PLATFORM_INCLUDE_CEF_PATH_UTIL_H_
