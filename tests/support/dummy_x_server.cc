/*
 * Starts Xorg with the dummy driver from a configuration written into a temporary folder, and lets
 * the server choose its display number. Start() checks the prerequisites, writes the files,
 * launches the server, reads the number from its output and adds the cookie under that number;
 * each failing step leaves its reason in error_. Export() is useful only after Start() has
 * succeeded, because display_ is empty until then.
 */
#include "tests/support/dummy_x_server.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>

namespace test_support {
namespace {

constexpr char kXorg[] = "/usr/lib/xorg/Xorg";
constexpr char kDummyDriver[] = "/usr/lib/xorg/modules/drivers/dummy_drv.so";
constexpr char kXauth[] = "/usr/bin/xauth";
// Bounds both an xauth run and the wait for the server's display number.
constexpr int kStartTimeoutMs = 30000;

// The two options keep the machine's own input devices and graphics cards out of the server,
// leaving the dummy device alone.
constexpr char kConfig[] = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1024x768"
  EndSubSection
EndSection
)";

std::string RandomCookie() {
  std::random_device random;
  // Four numbers of 8 hex digits make 32 characters, plus the terminator. The last round, i = 3,
  // writes from offset 24 and puts its terminator at 32, the last index.
  char text[33];
  for (int i = 0; i < 4; ++i)
    snprintf(text + 8 * i, 9, "%08x", random());
  return text;
}

// Runs xauth with |args| on |file|; true when it succeeded.
bool Xauth(const std::string& file, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {kXauth, "-q", "-f", file};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess xauth;
  return xauth.Start(argv, file + ".log") && xauth.Wait(kStartTimeoutMs) == 0;
}

}  // namespace

bool DummyXServer::Start() {
  if (geteuid() != 0) {
    error_ = "Xorg with the dummy driver runs only as root";
    return false;
  }
  if (access(kXorg, X_OK) != 0 || access(kDummyDriver, R_OK) != 0) {
    error_ = "xserver-xorg-core or xserver-xorg-video-dummy is not installed";
    return false;
  }
  const std::string config = dir_.path() + "/xorg.conf";
  const std::string config_dir = dir_.path() + "/xorg.conf.d";
  // Stays empty; passed as -configdir, it replaces the system's folder of configuration snippets.
  std::filesystem::create_directories(config_dir);
  xauthority_ = dir_.path() + "/Xauthority";
  // The server accepts any cookie of its file; clients find theirs by the
  // display number, added once the server has chosen it.
  const std::string cookie = RandomCookie();
  // The number is not known yet, so ":0" only gives the cookie an entry that the server can load
  // at start.
  if (!WriteFile(config, kConfig) || !WriteFile(xauthority_, "") ||
      !Xauth(xauthority_, {"add", ":0", ".", cookie})) {
    error_ = "cannot prepare the server's files";
    return false;
  }
  // With -displayfd 1 the server picks a free display and writes its number to standard output,
  // where ReadLine finds it. -noreset keeps it from resetting when the last client leaves.
  if (!server_.Start({kXorg, "-config", config, "-configdir", config_dir,
                      "-logfile", dir_.path() + "/Xorg.log", "-nolisten", "tcp",
                      "-noreset", "-novtswitch", "-quiet", "-verbose", "0",
                      "-auth", xauthority_, "-displayfd", "1"})) {
    error_ = "cannot start Xorg";
    return false;
  }
  std::optional<std::string> number = server_.ReadLine(kStartTimeoutMs);
  if (!number || number->empty()) {
    error_ = "Xorg did not start: " + ReadFile(dir_.path() + "/Xorg.log");
    return false;
  }
  // A line "7" becomes ":7".
  display_ = ":" + *number;
  if (!Xauth(xauthority_, {"add", display_, ".", cookie})) {
    error_ = "cannot add the display's cookie";
    return false;
  }
  return true;
}

void DummyXServer::Export() const {
  setenv("DISPLAY", display_.c_str(), 1);
  setenv("XAUTHORITY", xauthority_.c_str(), 1);
}

}  // namespace test_support
