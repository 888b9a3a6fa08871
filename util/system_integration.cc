#include "util/system_integration.h"

#include "include/cef_desktop_launch.h"
#include "include/cef_path_util.h"

namespace tavri_util {

std::string GetDesktopPath() {
  CefString path;
  return CefGetPath(PK_USER_DESKTOP, path) ? path.ToString() : std::string();
}

bool PopupFileFolder(const std::string& path) {
  return CefShowItemInFileManager(path);
}

bool OpenImageFile(const CefString& path) {
  const std::string file = path.ToString();
  const std::string type = CefSniffFileMimeType(file);
  if (!type.starts_with("image/"))
    return false;
  return CefOpenWithDefaultApplication(file, type);
}

bool ResetScreenCaptureAuth() {
  return true;
}

}  // namespace tavri_util
