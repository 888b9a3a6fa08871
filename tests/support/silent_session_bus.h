// A session bus that never answers: a socket that takes connections into
// its backlog and reads nothing. Made the process's session bus through
// DBUS_SESSION_BUS_ADDRESS while the object lives, for tests of code that
// must stop waiting for the bus.
//
// Threading: the test's main thread.
#ifndef TESTS_SUPPORT_SILENT_SESSION_BUS_H_
#define TESTS_SUPPORT_SILENT_SESSION_BUS_H_

#include <optional>
#include <string>

namespace test_support {

class SilentSessionBus {
 public:
  // The socket is made in |folder|.
  explicit SilentSessionBus(const std::string& folder);
  ~SilentSessionBus();
  SilentSessionBus(const SilentSessionBus&) = delete;
  SilentSessionBus& operator=(const SilentSessionBus&) = delete;

  // Whether the socket listens and the environment names it.
  bool listening() const { return listening_; }

 private:
  int socket_ = -1;
  bool listening_ = false;
  std::optional<std::string> previous_address_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_SILENT_SESSION_BUS_H_
