// A route of the fake server that holds each request until the test lets
// it go, as a service that takes a request and does not answer, and tells
// the test when one has arrived.
//
//   auto endpoint = std::make_shared<HeldEndpoint>();
//   server.Route("/", [endpoint](const RecordedRequest&) {
//     return endpoint->Answer();
//   });
//
// Threading: Answer on the server's threads; the rest on any thread.
#ifndef TESTS_SUPPORT_HELD_ENDPOINT_H_
#define TESTS_SUPPORT_HELD_ENDPOINT_H_

#include <condition_variable>
#include <mutex>

#include "tests/support/fake_http_server.h"

namespace test_support {

class HeldEndpoint {
 public:
  HeldEndpoint() = default;
  HeldEndpoint(const HeldEndpoint&) = delete;
  HeldEndpoint& operator=(const HeldEndpoint&) = delete;

  // Holds the request until Release(), then answers 200 "ok". The hold is
  // bounded (30 s) only so that a broken test fails instead of hanging.
  FakeResponse Answer();
  // Requests that have arrived so far.
  int arrivals();
  // Blocks until a request has arrived; false after 30 s.
  bool WaitForArrival();
  // Lets every held request and every later one go.
  void Release();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int arrived_ = 0;
  bool released_ = false;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_HELD_ENDPOINT_H_
