// Stand-ins for the desktop around the client, for tests of what it hands
// to the desktop: default applications (desktop entries of the test's own,
// "viewer" for PNG images and "folder" for folders, that write
// "<name>|<argument>" to a FIFO the test reads), and the session's services
// on the session bus (tests/programs/fake_desktop_services.cc, one line per
// call it gets).
//
// Threading: the test's main thread.
#ifndef TESTS_SUPPORT_DESKTOP_STAND_INS_H_
#define TESTS_SUPPORT_DESKTOP_STAND_INS_H_

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/line_fifo.h"
#include "tests/support/temp_home.h"

namespace test_support {

class DesktopStandIns {
 public:
  // Writes the entries into the test's XDG folders and makes them the
  // defaults. With |hide_system_applications| the system's own entries are
  // out of reach as well (its MIME database is not); set before anything
  // in the process asks the desktop.
  explicit DesktopStandIns(bool hide_system_applications);
  DesktopStandIns(const DesktopStandIns&) = delete;
  DesktopStandIns& operator=(const DesktopStandIns&) = delete;

  bool valid() const { return valid_; }
  // What the applications were started with, one line per start.
  LineFifo& launches() { return launches_; }

  // Starts the stand-in services |names| ("session-manager", "screensaver",
  // "power", "file-manager", "file-manager-fails") on the session bus of
  // the environment and waits until they are there.
  static bool StartServices(ChildProcess& services,
                            const std::vector<std::string>& names);

 private:
  LineFifo launches_;
  TempDir system_data_;
  bool valid_ = false;
};

// A program built beside the test executable.
std::string TestProgramPath(const std::string& name);

}  // namespace test_support

#endif  // TESTS_SUPPORT_DESKTOP_STAND_INS_H_
