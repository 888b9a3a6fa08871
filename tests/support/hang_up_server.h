// A server on 127.0.0.1 that takes each connection, reads a number of
// bytes of it and hangs up without an answer: a storage that fails in the
// middle of a request.
//
// Threading: it serves on its own thread; the methods may be called from
// any thread.
#ifndef TESTS_SUPPORT_HANG_UP_SERVER_H_
#define TESTS_SUPPORT_HANG_UP_SERVER_H_

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace test_support {

class HangUpServer {
 public:
  // Hangs up once |bytes| of a connection (its request line and headers
  // count) have arrived, or when the client stops sending first.
  explicit HangUpServer(int64_t bytes);
  ~HangUpServer();
  HangUpServer(const HangUpServer&) = delete;
  HangUpServer& operator=(const HangUpServer&) = delete;

  std::string url(const std::string& path) const;
  // Connections hung up so far.
  int hung_up() const { return hung_up_; }

 private:
  void Serve();

  const int64_t bytes_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> hung_up_{0};
  std::thread thread_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_HANG_UP_SERVER_H_
