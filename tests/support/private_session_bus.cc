/*
 * Runs dbus-daemon as a child and publishes its address in the environment once the daemon has
 * printed it.
 */
#include "tests/support/private_session_bus.h"

#include <cstdlib>
#include <optional>

namespace test_support {
namespace {

constexpr char kDaemon[] = "/usr/bin/dbus-daemon";
constexpr int kStartTimeoutMs = 20000;

}  // namespace

bool PrivateSessionBus::Start(const std::string& config_file) {
  if (!daemon_.Start({kDaemon, "--config-file=" + config_file, "--nofork",
                      "--print-address=1"})) {
    return false;
  }
  // The daemon prints its address on descriptor 1 as asked above; an empty line counts as failure.
  std::optional<std::string> address = daemon_.ReadLine(kStartTimeoutMs);
  if (!address || address->empty())
    return false;
  address_ = *address;
  return setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1) == 0;
}

}  // namespace test_support
