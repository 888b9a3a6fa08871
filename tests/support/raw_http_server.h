// An HTTP/1.1 server on 127.0.0.1 that reads the body of every request,
// whatever its method, and keeps the request target exactly as it came.
// FakeHttpServer's library leaves the body of a GET unread; the usage
// reports send their form fields in one, so their endpoint is this one.
// Every request is answered with one status and closed.
//
// Threading: the server runs on its own thread; public methods are safe
// from any thread.
#ifndef TESTS_SUPPORT_RAW_HTTP_SERVER_H_
#define TESTS_SUPPORT_RAW_HTTP_SERVER_H_

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/fake_http_server.h"

namespace test_support {

class RawHttpServer {
 public:
  // Answers every request with |status|.
  explicit RawHttpServer(int status = 200);
  ~RawHttpServer();
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  int port() const { return port_; }
  // "127.0.0.1:<port>", the form a host setting takes.
  std::string host() const;

  // The requests so far. |target| holds the path and query as sent; |path|
  // the part before '?'; |query| the raw text after it. A multipart body is
  // split into |parts| (and |body| keeps it whole).
  std::vector<RecordedRequest> requests() const;
  // Waits until |count| requests have arrived whole; false after
  // |timeout_ms|.
  bool WaitForRequests(size_t count, int timeout_ms = 10000) const;

 private:
  void Serve();
  void Answer(int connection);

  const int status_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::vector<RecordedRequest> requests_;
};

// The parts of a multipart/form-data |body| whose Content-Type header gave
// |boundary|, in order.
std::vector<RecordedPart> ParseMultipartBody(const std::string& body,
                                             const std::string& boundary);

// The "key=value" pairs of a raw |query| (the text after '?'), in order and
// as sent (still encoded).
std::vector<std::pair<std::string, std::string>> QueryPairs(
    const std::string& query);

}  // namespace test_support

#endif  // TESTS_SUPPORT_RAW_HTTP_SERVER_H_
