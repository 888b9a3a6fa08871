/*
 * Runs an httplib server on a thread of its own and funnels every method it serves through one
 * path: the request is copied into a RecordedRequest, Dispatch finds the route and gets the
 * answer, and that answer is copied back to httplib. Routes and recorded requests are shared
 * between the server's threads and the test, so both are touched only under mutex_. The
 * constructor returns once the server is running, or early when no port could be bound.
 */
#include "tests/support/fake_http_server.h"

#include <httplib.h>

#include <chrono>

namespace test_support {
namespace {

RecordedRequest Record(const httplib::Request& req, std::string body) {
  RecordedRequest r;
  r.method = req.method;
  r.path = req.path;
  r.target = req.target;
  // The parameters are sorted by name, so "/x?b=2&a=1" gives the query "a=1&b=2"; target keeps the
  // order as sent.
  for (const auto& [key, value] : req.params) {
    if (!r.query.empty())
      r.query += '&';
    r.query.append(key).append("=").append(value);
  }
  for (const auto& [key, value] : req.headers)
    r.headers.emplace(key, value);
  r.body = std::move(body);
  return r;
}

}  // namespace

FakeHttpServer::FakeHttpServer()
    : server_(std::make_unique<httplib::Server>()) {
  auto answer = [this](const httplib::Request& req, httplib::Response& res,
                       std::string body, std::vector<RecordedPart> parts) {
    FakeResponse response;
    RecordedRequest recorded = Record(req, std::move(body));
    recorded.parts = std::move(parts);
    Dispatch(recorded, response);
    res.status = response.status;
    for (const auto& [name, value] : response.headers)
      res.set_header(name, value);
    res.set_content(response.body, response.content_type.c_str());
  };
  // Holds its own copy of answer, because httplib keeps the handlers long after the constructor's
  // locals are gone.
  auto without_body = [answer](const httplib::Request& req,
                               httplib::Response& res) {
    answer(req, res, req.body, {});
  };
  // Bodies are read as they stream in, so multipart parts keep their order.
  auto with_body = [answer](const httplib::Request& req, httplib::Response& res,
                            const httplib::ContentReader& reader) {
    std::string body;
    std::vector<RecordedPart> parts;
    if (req.is_multipart_form_data()) {
      // The first function opens a part at each part header; the second may run several times per
      // part, so it appends to the newest one.
      reader(
          [&parts](const httplib::MultipartFormData& header) {
            parts.push_back({header.name, header.filename, {}});
            return true;
          },
          [&parts](const char* data, size_t length) {
            parts.back().content.append(data, length);
            return true;
          });
    } else {
      reader([&body](const char* data, size_t length) {
        body.append(data, length);
        return true;
      });
    }
    answer(req, res, std::move(body), std::move(parts));
  };
  // The pattern takes every path, so unknown ones reach Dispatch too, which records them and
  // answers 404.
  server_->Get(".*", without_body);
  server_->Delete(".*", without_body);
  server_->Post(".*", with_body);
  server_->Put(".*", with_body);
  // Binding before the thread starts means port() and url() are usable as soon as the constructor
  // returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0)
    return;  // tests see port() <= 0 and fail on their first request
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // The socket is bound already, so requests queue until the loop starts;
  // waiting keeps stop() from racing with a loop that has not begun.
  while (!server_->is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHttpServer::~FakeHttpServer() {
  server_->stop();
  // No thread exists when binding failed. Otherwise the join has to come after stop(), which ends
  // the loop, and before the members that the handlers use are destroyed.
  if (thread_.joinable())
    thread_.join();
}

void FakeHttpServer::Route(const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces an earlier route of the same path, also while the server runs; a request already
  // being answered keeps the handler it copied.
  routes_[path] = std::move(handler);
}

void FakeHttpServer::Route(const std::string& path, FakeResponse response) {
  Route(path, [response](const RecordedRequest&) { return response; });
}

std::string FakeHttpServer::host() const {
  return "127.0.0.1:" + std::to_string(port_);
}

std::string FakeHttpServer::url(const std::string& path) const {
  return "http://" + host() + path;
}

std::vector<RecordedRequest> FakeHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

bool FakeHttpServer::WaitForRequests(size_t count, int timeout_ms) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // Counts all requests since the start, not since this call: with 2 recorded, waiting for 3 needs
  // just one more.
  return arrived_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                           [&] { return requests_.size() >= count; });
}

void FakeHttpServer::Dispatch(const RecordedRequest& request,
                              FakeResponse& response) {
  // Copied out so that it runs without the lock; a handler may then call Route or requests()
  // without a deadlock.
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = routes_.find(request.path);
    if (it != routes_.end())
      handler = it->second;
  }
  if (handler) {
    response = handler(request);
  } else {
    response.status = 404;
    response.body = "not found";
  }
  {
    // Recorded after the handler ran but before the answer is sent, so a client that has its
    // answer finds its request listed, while a handler does not yet see its own.
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
  }
  arrived_.notify_all();
}

}  // namespace test_support
