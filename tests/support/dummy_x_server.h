// An X server whose outputs have real gamma ramps, for tests of the
// display's colour tables: Xorg with the "dummy" video driver (Xvfb keeps
// no gamma). It runs on a display number it picks itself, with a private
// authorisation cookie, and ends with this object.
//
// Xorg runs only as root; without root or without the driver Start() fails
// and says why in error(), for the test to skip.
//
// Threading: the test's main thread.
#ifndef TESTS_SUPPORT_DUMMY_X_SERVER_H_
#define TESTS_SUPPORT_DUMMY_X_SERVER_H_

#include <sys/types.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/temp_home.h"

namespace test_support {

class DummyXServer {
 public:
  DummyXServer() = default;
  DummyXServer(const DummyXServer&) = delete;
  DummyXServer& operator=(const DummyXServer&) = delete;

  bool Start();
  const std::string& error() const { return error_; }

  // ":N" and the authority file, as DISPLAY and XAUTHORITY want them.
  const std::string& display() const { return display_; }
  const std::string& xauthority() const { return xauthority_; }
  // The server's process, for a test that stops it to play a display that
  // does not answer.
  pid_t pid() const { return server_.pid(); }
  // Sets DISPLAY and XAUTHORITY of this process (and its later children).
  void Export() const;

 private:
  TempDir dir_;
  ChildProcess server_;
  std::string display_;
  std::string xauthority_;
  std::string error_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_DUMMY_X_SERVER_H_
