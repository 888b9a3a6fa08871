// A TCP port on 127.0.0.1 that takes connections into its backlog and never
// answers them: a host that has gone silent.
//
// Threading: any thread.
#ifndef TESTS_SUPPORT_SILENT_LISTENER_H_
#define TESTS_SUPPORT_SILENT_LISTENER_H_

namespace test_support {

class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  // 0 when the port could not be opened.
  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_SILENT_LISTENER_H_
