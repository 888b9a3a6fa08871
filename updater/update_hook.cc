/*
 * Gathers the paths, the local version, the built-in key and the environment into one setup and
 * leaves every decision to UpdateInstaller::Run.
 */
#include "updater/update_hook.h"

#include "diagnostics/file_logger.h"
#include "include/base/thread_checks.h"
#include "include/cef_path_util.h"
#include "updater/package_signature.h"
#include "updater/update_installer.h"
#include "util/client_version.h"

namespace client {

bool HandleUpdate(bool is_test) {
  REQUIRE_UI_THREAD();
  UpdateInstallSetup setup;
  setup.profile_folder = FileLogger::GetProfilesFolder();
  CefString executable;
  // On failure the executable stays empty, and Run then returns false before it would start an
  // installation.
  if (CefGetPath(PK_FILE_EXE, executable))
    setup.executable = executable.ToString();
  setup.log_folder = FileLogger::Instance()->LogPath();
  setup.local_version = ClientVersion();
  setup.public_key = browser::tavri::BuiltInUpdateKey();
  setup.is_test = is_test;
  return UpdateInstaller(std::move(setup)).Run();
}

}  // namespace client
