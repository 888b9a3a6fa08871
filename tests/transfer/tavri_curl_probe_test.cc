// The connectivity probe: a host with a port or a scheme, and time limits
// that keep a silent host from holding the UI thread.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "tests/support/fake_http_server.h"
#include "transfer/tavri_curl.h"

namespace {

using client::tavri::TavriCurl;

bool Probe(const std::string& host) {
  CefRefPtr<TavriCurl> curl(new TavriCurl(host));
  return curl->ResolveHost();
}

// Accepts connections into its backlog and never answers them.
class SilentListener {
 public:
  SilentListener() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (fd_ < 0 ||
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) !=
            0 ||
        listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() {
    if (fd_ >= 0)
      close(fd_);
  }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

TEST(TavriCurlProbeTest, HostMayCarryAPortOrAScheme) {
  test_support::FakeHttpServer server;
  server.Route("/", test_support::FakeResponse{200, "ok"});
  EXPECT_TRUE(Probe(server.host()));
  EXPECT_TRUE(Probe("http://" + server.host()));
  EXPECT_EQ(server.requests().size(), 2u);

  std::string closed;
  {
    test_support::FakeHttpServer gone;
    closed = gone.host();
  }
  EXPECT_FALSE(Probe(closed));
  EXPECT_FALSE(Probe(""));
}

TEST(TavriCurlProbeTest, SilentHostGivesUpAfterTheTimeLimit) {
  SilentListener listener;
  ASSERT_GT(listener.port(), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Probe("127.0.0.1:" + std::to_string(listener.port())));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // The whole transfer is limited to 5 s; the bound only tells a limit from
  // none (libcurl's default waits without end).
  EXPECT_GE(elapsed, std::chrono::seconds(4));
  EXPECT_LT(elapsed, std::chrono::seconds(60));
}

}  // namespace
