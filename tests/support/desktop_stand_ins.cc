/*
 * Registers desktop entries in the temporary home, so that PNG images and folders open with a
 * recording test program, and starts a child that plays the named desktop services. The
 * constructor changes this process's environment, which only children started afterwards inherit.
 */
#include "tests/support/desktop_stand_ins.h"

#include <stdlib.h>

#include <filesystem>

namespace test_support {
namespace {

namespace fs = std::filesystem;

constexpr int kStartTimeoutMs = 20000;

// "viewer" with "%f" gives solvenda-test-viewer.desktop, whose command is record_launch with
// "viewer" and the file. A folder that could not be made shows as a failed write.
bool WriteEntry(const std::string& name,
                const std::string& code,
                const std::string& type) {
  const std::string folder = TempHome::Get()->data_home() + "/applications";
  std::error_code ec;
  fs::create_directories(folder, ec);
  return WriteFile(folder + "/solvenda-test-" + name + ".desktop",
                   "[Desktop Entry]\nType=Application\nName=" + name +
                       "\nExec=" + TestProgramPath("record_launch") + " " +
                       name + " " + code + "\nMimeType=" + type + ";\n");
}

}  // namespace

std::string TestProgramPath(const std::string& name) {
  // Looks beside the running executable, so the working directory does not matter.
  std::error_code ec;
  return (fs::read_symlink("/proc/self/exe", ec).parent_path() / name).string();
}

DesktopStandIns::DesktopStandIns(bool hide_system_applications) {
  if (!launches_.valid())
    return;
  setenv("SOLVENDA_RECORD_LAUNCH", launches_.path().c_str(), 1);
  if (hide_system_applications) {
    std::error_code ec;
    fs::create_directories(system_data_.path() + "/share", ec);
    // The shared MIME database is linked back in, since replacing XDG_DATA_DIRS hides it along
    // with the applications.
    fs::create_directory_symlink("/usr/share/mime",
                                 system_data_.path() + "/share/mime", ec);
    setenv("XDG_DATA_DIRS", (system_data_.path() + "/share").c_str(), 1);
  }
  const char* config = getenv("XDG_CONFIG_HOME");
  // The defaults must name the files exactly as WriteEntry does.
  valid_ = config && WriteEntry("viewer", "%f", "image/png") &&
           WriteEntry("folder", "%u", "inode/directory") &&
           WriteFile(std::string(config) + "/mimeapps.list",
                     "[Default Applications]\n"
                     "image/png=solvenda-test-viewer.desktop\n"
                     "inode/directory=solvenda-test-folder.desktop\n");
}

// static
bool DesktopStandIns::StartServices(ChildProcess& services,
                                    const std::vector<std::string>& names) {
  std::vector<std::string> argv = {TestProgramPath("fake_desktop_services")};
  argv.insert(argv.end(), names.begin(), names.end());
  // A timeout or an early end gives nullopt, which does not equal "ready".
  return services.Start(argv) && services.ReadLine(kStartTimeoutMs) == "ready";
}

}  // namespace test_support
