/*
 * Accepts loopback connections one at a time on its own thread, reads up to a byte limit and
 * resets them. The constructor sets up the socket and a wake pipe before it starts the thread, and
 * the destructor writes to that pipe to end it.
 */
#include "tests/support/hang_up_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

HangUpServer::HangUpServer(int64_t bytes) : bytes_(bytes) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in the address is left 0, so bind picks a free one and getsockname reads it back.
  socklen_t length = sizeof(address);
  if (listener_ < 0 || pipe(wake_) != 0 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) !=
          0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) !=
          0) {
    return;  // port() stays 0; the test's request is refused
  }
  port_ = ntohs(address.sin_port);
  // Started last, because Serve uses the descriptors without a lock.
  thread_ = std::thread(&HangUpServer::Serve, this);
}

HangUpServer::~HangUpServer() {
  if (wake_[1] >= 0 && write(wake_[1], "x", 1) < 0) {
    // The thread then ends at its next connection's end.
  }
  // Join before closing, so that Serve never polls a closed descriptor.
  if (thread_.joinable())
    thread_.join();
  for (int fd : {listener_, wake_[0], wake_[1]}) {
    if (fd >= 0)
      close(fd);
  }
}

std::string HangUpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HangUpServer::Serve() {
  while (true) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // The wake pipe wins over a waiting connection. It is looked at between connections, not while
    // one is being read.
    if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
      return;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
      continue;
    char buffer[64 * 1024];
    int64_t received = 0;
    // The limit is checked between reads, so more than bytes_ may be taken: with a limit of 10,
    // one read may bring 500. A limit of 0 hangs up without reading.
    while (received < bytes_) {
      const ssize_t n = read(connection, buffer, sizeof(buffer));
      if (n <= 0)
        break;
      received += n;
    }
    // A reset, not an orderly end: unread bytes are thrown away.
    linger reset = {1, 0};
    // Lingering switched on with a time of 0 makes close send a reset, so it must be set before
    // the close.
    setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    close(connection);
    // Counted after the close, so a test that sees the new count knows the connection is gone.
    ++hung_up_;
  }
}

}  // namespace test_support
