/*
 * Binds a listening Unix socket that nothing here accepts from, then points the session bus
 * variable at it. The constructor returns at the first step that fails, and the destructor undoes
 * only what was reached, judged by listening_ and socket_.
 */
#include "tests/support/silent_session_bus.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>

namespace test_support {
namespace {

constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";

}  // namespace

SilentSessionBus::SilentSessionBus(const std::string& folder) {
  const std::string path = folder + "/silent-bus";
  sockaddr_un name = {};
  name.sun_family = AF_UNIX;
  // One byte stays free for the terminating zero, which the zeroed struct supplies.
  if (path.size() >= sizeof(name.sun_path))
    return;
  path.copy(name.sun_path, path.size());
  socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
  if (socket_ < 0)
    return;
  if (bind(socket_, reinterpret_cast<sockaddr*>(&name), sizeof(name)) != 0 ||
      listen(socket_, 8) != 0) {
    return;
  }
  if (const char* previous = getenv(kAddressVariable))
    previous_address_ = previous;
  const std::string address = "unix:path=" + path;
  listening_ = setenv(kAddressVariable, address.c_str(), 1) == 0;
}

SilentSessionBus::~SilentSessionBus() {
  if (listening_) {
    if (previous_address_)
      setenv(kAddressVariable, previous_address_->c_str(), 1);
    else
      unsetenv(kAddressVariable);
  }
  if (socket_ >= 0)
    close(socket_);
}

}  // namespace test_support
