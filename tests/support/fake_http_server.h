// An HTTP server on 127.0.0.1 inside the test process, standing in for the
// service the client talks to. Routes answer as a test sets them; every
// request is recorded for later checks.
//
// Threading: the server runs on its own thread; handlers run there. All
// public methods are safe from any thread.
#ifndef TESTS_SUPPORT_FAKE_HTTP_SERVER_H_
#define TESTS_SUPPORT_FAKE_HTTP_SERVER_H_

#include <condition_variable>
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
};

struct FakeResponse {
  int status = 200;
  std::string body = {};  // empty for multipart requests, see parts
  std::string content_type = "text/plain";
  std::multimap<std::string, std::string> headers = {};  // sent as given
};

class FakeHttpServer {
 public:
  using Handler = std::function<FakeResponse(const RecordedRequest&)>;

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

  std::vector<RecordedRequest> requests() const;
  // Waits until |count| requests have arrived; false after |timeout_ms|.
  bool WaitForRequests(size_t count, int timeout_ms = 10000) const;

 private:
  void Dispatch(const RecordedRequest& request, FakeResponse& response);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::map<std::string, Handler> routes_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_FAKE_HTTP_SERVER_H_
