/*
 * Binds two C functions of a shared library at run time. Load opens the library and then looks up
 * each function, and Show and Close call through the stored pointers, doing nothing while those
 * are null. The handle is never closed here.
 */
#include "bridge/screen_relay_library.h"

#include <dlfcn.h>

#include <cerrno>
#include <utility>

#include "diagnostics/file_logger.h"
#include "include/cef_path_util.h"

namespace client::browser::tavri {
namespace {

constexpr char kLibraryName[] = "libscreen_relay.so";

}  // namespace

// static
std::string ScreenRelayLibrary::DefaultPath() {
  // The platform's module folder is Frameworks/platform.
  CefString module_dir;
  CefGetPath(PK_DIR_MODULE, module_dir);
  return module_dir.ToString() + "/../" + kLibraryName;
}

ScreenRelayLibrary::ScreenRelayLibrary(std::string path)
    : path_(std::move(path)) {}

bool ScreenRelayLibrary::Load() {
  if (loaded())
    return true;
  // A handle kept from a Load that missed a function is reused, so a retry repeats only the
  // lookups.
  if (!handle_) {
    errno = 0;
    handle_ = dlopen(path_.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle_) {
      // Copied before dlerror runs, since later calls may change errno. dlerror also clears its
      // message when read, hence the single call.
      const int error = errno;
      const char* reason = dlerror();
      TAVRI_LOG("dlopen ScreenRelay.framework failed, %d", error);
      TAVRI_LOG("%s", reason ? reason : path_.c_str());
      return false;
    }
  }
  show_ = reinterpret_cast<void (*)(PositionCallback, void*)>(
      dlsym(handle_, "showDesktopShareWindow"));
  if (!show_) {
    TAVRI_LOG("getProcAddr showDesktopShareWindow fail");
    return false;
  }
  close_ =
      reinterpret_cast<void (*)()>(dlsym(handle_, "closeDesktopShareWindow"));
  if (!close_) {
    TAVRI_LOG("getProcAddr closeDesktopShareWindow fail");
    return false;
  }
  return true;
}

void ScreenRelayLibrary::Show(PositionCallback callback, void* context) {
  if (show_)
    show_(callback, context);
}

void ScreenRelayLibrary::Close() {
  if (close_)
    close_();
}

}  // namespace client::browser::tavri
