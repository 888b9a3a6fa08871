// A session bus of the test's own (a dbus-daemon child with the test bus
// configuration), made the process's session bus through
// DBUS_SESSION_BUS_ADDRESS, so that a test's application ids meet no other
// test's. Start it before anything in the process uses the session bus; the
// child processes the test starts inherit it.
//
// Threading: the test's main thread.
#ifndef TESTS_SUPPORT_PRIVATE_SESSION_BUS_H_
#define TESTS_SUPPORT_PRIVATE_SESSION_BUS_H_

#include <string>

#include "tests/support/child_process.h"

namespace test_support {

class PrivateSessionBus {
 public:
  PrivateSessionBus() = default;
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // Starts the daemon with |config_file| and sets the environment; false
  // when it could not be started.
  bool Start(const std::string& config_file);

  const std::string& address() const { return address_; }

 private:
  ChildProcess daemon_;
  std::string address_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_PRIVATE_SESSION_BUS_H_
