// Holds the requests of routes until a test lets them through, and counts
// how many wait at once: a service that answers slowly or never. The gate
// opens when it is destroyed, so that the server can stop.
//
//   RequestGate gate;
//   server.Route("/file", gate.Hold(FakeResponse{200, "data"}));
//   ... gate.waiting() == 10 ... gate.Let(1) ...
//
// Threading: handlers wait on the server's threads; the other methods may
// be called from any thread. Waiting for a count blocks the caller (use the
// getters from a UI loop).
#ifndef TESTS_SUPPORT_REQUEST_GATE_H_
#define TESTS_SUPPORT_REQUEST_GATE_H_

#include <condition_variable>
#include <memory>
#include <mutex>

#include "tests/support/fake_http_server.h"

namespace test_support {

class RequestGate {
 public:
  RequestGate();
  ~RequestGate();
  RequestGate(const RequestGate&) = delete;
  RequestGate& operator=(const RequestGate&) = delete;

  // A route handler that waits at the gate, then answers as |respond|.
  FakeHttpServer::Handler Hold(FakeHttpServer::Handler respond);
  FakeHttpServer::Handler Hold(FakeResponse response);

  // Lets |count| more requests through, waiting ones first.
  void Let(int count);
  // Lets every request through from now on.
  void Open();

  int arrived() const;
  int waiting() const;
  // The most requests that waited at the same time.
  int max_waiting() const;
  // Blocks until at least |count| requests wait; false after |timeout_ms|.
  bool WaitForWaiting(int count, int timeout_ms = 20000) const;

 private:
  struct State {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    int permits = 0;
    bool open = false;
    int arrived = 0;
    int waiting = 0;
    int max_waiting = 0;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_REQUEST_GATE_H_
