// An HTTP server on 127.0.0.1 inside the test process, standing in for the
// service the client talks to. Routes answer as a test sets them; every
// request is recorded for later checks.
//
// Threading: the server runs on its own thread; handlers run there. All
// public methods are safe from any thread.
#ifndef TESTS_SUPPORT_FAKE_HTTP_SERVER_H_
#define TESTS_SUPPORT_FAKE_HTTP_SERVER_H_

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace test_support {

struct RecordedPart {
  std::string name;
  std::string filename;
  std::string content;
};

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string query;  // FakeHttpServer: decoded "k=v" pairs by name, "&"-joined
  std::string target;  // path and query exactly as the request line had them
  std::multimap<std::string, std::string> headers;
  std::string body;                 // empty for multipart requests, see parts
  std::vector<RecordedPart> parts;  // multipart/form-data parts, in order
  // The whole body's length, also where |body| keeps only its start
  // (SetRecordedBodyLimit).
  int64_t body_size = 0;
};

struct FakeResponse {
  int status = 200;
  std::string body = {};  // empty for multipart requests, see parts
  std::string content_type = "text/plain";
  std::multimap<std::string, std::string> headers = {};  // sent as given
  // When >= 0, the body is this many bytes of GeneratedBody, made while
  // they are sent (a large file needs no memory); |body| is not used.
  int64_t generated_size = -1;
  // When >= 0, the connection drops after this many bytes of the body,
  // with the full length announced: a service that fails mid-transfer.
  int64_t drop_after = -1;
  // When >= 0, nothing more is sent after this many bytes of the body until
  // ReleaseStalled (or the server's end); then the connection drops.
  int64_t stall_after = -1;
};

// The bytes of a generated body from |offset| on: a pattern that a shifted
// or truncated copy does not match.
std::string GeneratedBody(int64_t size, int64_t offset = 0);

class FakeHttpServer {
 public:
  using Handler = std::function<FakeResponse(const RecordedRequest&)>;
  // (path, bytes of the body received so far), before the route answers;
  // false drops the connection.
  using BodyObserver = std::function<bool(const std::string&, int64_t)>;
  struct StallGate;

  FakeHttpServer();
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  // Answers every method on |path| (exact match) with |handler|; other
  // paths get 404.
  void Route(const std::string& path, Handler handler);
  void Route(const std::string& path, FakeResponse response);

  int port() const { return port_; }
  // "127.0.0.1:<port>", the form a host setting takes.
  std::string host() const;
  std::string url(const std::string& path) const;

  // Lets stalled bodies (FakeResponse::stall_after) go on to their drop.
  void ReleaseStalled();

  // Called on the server's thread as the bytes of a request body (not a
  // multipart one) arrive; it may block, and the client then waits, or
  // drop the connection by answering false.
  void ObserveBodies(BodyObserver observer);

  // Keeps at most |bytes| of each request body in the record (a large
  // upload need not sit in memory); body_size still tells the length.
  void SetRecordedBodyLimit(size_t bytes);

  std::vector<RecordedRequest> requests() const;
  // Waits until |count| requests have arrived; false after |timeout_ms|.
  bool WaitForRequests(size_t count, int timeout_ms = 10000) const;

 private:
  void Dispatch(const RecordedRequest& request, FakeResponse& response);
  size_t RecordedBodyLimit() const;

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::map<std::string, Handler> routes_;
  size_t body_limit_ = static_cast<size_t>(-1);
  BodyObserver body_observer_;
  std::shared_ptr<StallGate> stall_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_FAKE_HTTP_SERVER_H_
