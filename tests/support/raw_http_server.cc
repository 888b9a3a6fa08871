/*
 * Accepts loopback connections on one background thread and handles them one at a time. Serve
 * polls the listener together with a wake pipe and hands a connection to Answer, which parses the
 * request, stores it and only then replies. The stored list is shared with the callers' threads
 * under mutex_, and arrived_ signals additions to it. The destructor writes to the pipe to end the
 * thread.
 */
#include "tests/support/raw_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string_view>

namespace test_support {
namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kLineEnd = "\r\n";
// A test's requests are small; anything bigger is a fault of the test.
constexpr size_t kMaxRequestSize = 16 << 20;

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, which a plain char above 0x7f may have, hence the
  // cast.
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// The value of |name|="value" (or name=value) inside a header such as
// Content-Disposition; empty when absent.
std::string HeaderParameter(std::string_view header, std::string_view name) {
  // Lowering keeps the length, so a position found in the copy is valid in |header|, from which
  // the value is taken with its case intact.
  const std::string lower = Lower(header);
  const std::string key = Lower(name) + "=";
  size_t at = 0;
  while ((at = lower.find(key, at)) != std::string::npos) {
    // A whole parameter name only: "filename=" must not match "name=".
    if (at == 0 || lower[at - 1] == ' ' || lower[at - 1] == ';')
      break;
    at += key.size();
  }
  if (at == std::string::npos)
    return {};
  std::string_view value = header.substr(at + key.size());
  if (!value.empty() && value.front() == '"') {
    value.remove_prefix(1);
    return std::string(value.substr(0, value.find('"')));
  }
  return std::string(Trim(value.substr(0, value.find(';'))));
}

bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error return instead of a SIGPIPE that would end the test process.
    const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0)
      return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Reads from |fd| into |buffer| until it holds |size| bytes; false when the
// peer stops first.
bool ReadUntilSize(int fd, std::string& buffer, size_t size) {
  char chunk[16384];
  // Whole chunks are appended, so |buffer| can end up longer than |size|; the caller cuts it. If
  // enough is there already, nothing is read.
  while (buffer.size() < size) {
    const ssize_t n = recv(fd, chunk, sizeof(chunk), 0);
    if (n <= 0)
      return false;
    buffer.append(chunk, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

// At the top of the loop |at| stands on a delimiter. With boundary "b", the body
// "--b\r\n\r\nhi\r\n--b--" has its content at 7, the next line break at 9, and so yields "hi";
// |at| moves to 11, where the closing delimiter ends the loop. Malformed input also ends it, and
// the parts read up to there are returned.
std::vector<RecordedPart> ParseMultipartBody(const std::string& body,
                                             const std::string& boundary) {
  std::vector<RecordedPart> parts;
  const std::string delimiter = "--" + boundary;
  size_t at = body.find(delimiter);
  while (at != std::string::npos) {
    at += delimiter.size();
    if (body.compare(at, 2, "--") == 0)
      break;  // the closing delimiter
    if (body.compare(at, kLineEnd.size(), kLineEnd) != 0)
      break;
    at += kLineEnd.size();
    const size_t headers_end = body.find(kHeaderEnd, at);
    // A part without headers starts its content right away.
    const bool no_headers = body.compare(at, kLineEnd.size(), kLineEnd) == 0;
    const size_t content_start =
        no_headers ? at + kLineEnd.size() : headers_end + kHeaderEnd.size();
    // Has to come before any use of content_start, which means nothing when the header end was not
    // found.
    if (!no_headers && headers_end == std::string::npos)
      break;
    // The line break before a delimiter belongs to the delimiter, so content ending in a line
    // break of its own keeps it.
    const size_t next = body.find("\r\n" + delimiter, content_start);
    if (next == std::string::npos)
      break;
    RecordedPart part;
    if (!no_headers) {
      std::string_view headers(body.data() + at, headers_end - at);
      while (!headers.empty()) {
        const size_t end = headers.find(kLineEnd);
        const std::string_view line = headers.substr(0, end);
        headers = end == std::string_view::npos
                      ? std::string_view()
                      : headers.substr(end + kLineEnd.size());
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos ||
            Lower(line.substr(0, colon)) != "content-disposition") {
          continue;
        }
        part.name = HeaderParameter(line.substr(colon + 1), "name");
        part.filename = HeaderParameter(line.substr(colon + 1), "filename");
      }
    }
    part.content = body.substr(content_start, next - content_start);
    parts.push_back(std::move(part));
    // Skips only the line break, leaving |at| on the delimiter as the first find did.
    at = next + kLineEnd.size();
  }
  return parts;
}

// The port is left at 0 for the kernel to choose, and getsockname reads the choice back. The
// thread starts last, when the descriptors and port_ are set; an early return leaves port_ at 0
// and no thread to join.
RawHttpServer::RawHttpServer(int status) : status_(status) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0 || pipe2(wake_, O_CLOEXEC) != 0)
    return;  // tests see port() <= 0 and fail on their first request
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) !=
          0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

// The order matters: wake the thread, join it, then close the descriptors it was using. The join
// lets a connection in hand finish first.
RawHttpServer::~RawHttpServer() {
  if (wake_[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] ssize_t n = write(wake_[1], &byte, 1);
  }
  if (thread_.joinable())
    thread_.join();
  for (int fd : {listener_, wake_[0], wake_[1]}) {
    if (fd >= 0)
      close(fd);
  }
}

std::string RawHttpServer::host() const {
  return "127.0.0.1:" + std::to_string(port_);
}

std::vector<RecordedRequest> RawHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

// The condition is tested before waiting, so requests that came earlier count too.
bool RawHttpServer::WaitForRequests(size_t count, int timeout_ms) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return arrived_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                           [&] { return requests_.size() >= count; });
}

void RawHttpServer::Serve() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // An interrupted poll returns below zero and is simply repeated.
    if (poll(fds, 2, -1) < 0)
      continue;
    // Tested before the listener, so stopping wins over a waiting connection.
    if (fds[1].revents)
      return;
    if (!(fds[0].revents & POLLIN))
      continue;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
      continue;
    Answer(connection);
    close(connection);
  }
}

// Returning early drops the request: it is neither stored nor given a final answer, and Serve
// closes the connection.
void RawHttpServer::Answer(int connection) {
  std::string data;
  char chunk[16384];
  size_t headers_end = std::string::npos;
  // The last read may run past the headers; those extra bytes are the start of the body and are
  // picked up below.
  while ((headers_end = data.find(kHeaderEnd)) == std::string::npos) {
    const ssize_t n = recv(connection, chunk, sizeof(chunk), 0);
    if (n <= 0 || data.size() > kMaxRequestSize)
      return;
    data.append(chunk, static_cast<size_t>(n));
    // Not HTTP in the clear (a TLS handshake, say): nothing to answer.
    if (data[0] < 'A' || data[0] > 'Z')
      return;
  }

  RecordedRequest request;
  std::string_view head(data.data(), headers_end);
  const size_t line_end = head.find(kLineEnd);
  const std::string_view request_line = head.substr(0, line_end);
  const size_t first_space = request_line.find(' ');
  const size_t second_space = request_line.find(' ', first_space + 1);
  if (first_space == std::string_view::npos ||
      second_space == std::string_view::npos) {
    return;
  }
  request.method = std::string(request_line.substr(0, first_space));
  // "GET /a?b=1 HTTP/1.1" gives target "/a?b=1", path "/a" and query "b=1".
  request.target = std::string(
      request_line.substr(first_space + 1, second_space - first_space - 1));
  const size_t question = request.target.find('?');
  request.path = request.target.substr(0, question);
  if (question != std::string::npos)
    request.query = request.target.substr(question + 1);

  size_t content_length = 0;
  std::string boundary;
  head = line_end == std::string_view::npos
             ? std::string_view()
             : head.substr(line_end + kLineEnd.size());
  while (!head.empty()) {
    const size_t end = head.find(kLineEnd);
    const std::string_view line = head.substr(0, end);
    head = end == std::string_view::npos ? std::string_view()
                                         : head.substr(end + kLineEnd.size());
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
      continue;
    // Names are stored in lower case, which lets the lookup of "expect" below work however the
    // client wrote it.
    const std::string name = Lower(line.substr(0, colon));
    const std::string value(Trim(line.substr(colon + 1)));
    request.headers.emplace(name, value);
    // Text that is no number gives 0, the same as a missing header: an empty body.
    if (name == "content-length")
      content_length = std::strtoull(value.c_str(), nullptr, 10);
    if (name == "content-type" &&
        Lower(value).rfind("multipart/form-data", 0) == 0) {
      // Taken from the value as sent, because boundaries are case-sensitive.
      boundary = HeaderParameter(value, "boundary");
    }
  }
  if (content_length > kMaxRequestSize)
    return;
  // Such a client may hold its body back until it sees the interim answer, so this has to go out
  // before the body is read.
  auto expect = request.headers.find("expect");
  if (expect != request.headers.end() &&
      Lower(expect->second) == "100-continue" &&
      !SendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n")) {
    return;
  }

  std::string body = data.substr(headers_end + kHeaderEnd.size());
  if (!ReadUntilSize(connection, body, content_length))
    return;
  // Drops bytes received beyond the declared length.
  body.resize(content_length);
  // Parsed before |body| is moved from.
  if (!boundary.empty())
    request.parts = ParseMultipartBody(body, boundary);
  request.body = std::move(body);

  // Kept before the answer goes out, so that a client that has its answer
  // finds its request here.
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(std::move(request));
  }
  arrived_.notify_all();
  const std::string answer = "HTTP/1.1 " + std::to_string(status_) +
                             " Answer\r\nContent-Type: text/plain\r\n"
                             "Content-Length: 2\r\nConnection: close\r\n\r\nok";
  // The result is not needed: the request is already stored, even if the client has gone.
  SendAll(connection, answer);
}

// Only the first '=' splits: "a=1&b&c=x=y" gives ("a", "1"), ("b", "") and ("c", "x=y"). Since the
// loop also runs at the very end of the text, an empty query or a trailing '&' adds a pair of
// empty strings.
std::vector<std::pair<std::string, std::string>> QueryPairs(
    const std::string& query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t at = 0;
  while (at <= query.size()) {
    size_t end = query.find('&', at);
    if (end == std::string::npos)
      end = query.size();
    const std::string pair = query.substr(at, end - at);
    const size_t equals = pair.find('=');
    pairs.emplace_back(pair.substr(0, equals), equals == std::string::npos
                                                   ? ""
                                                   : pair.substr(equals + 1));
    at = end + 1;
  }
  return pairs;
}

}  // namespace test_support
