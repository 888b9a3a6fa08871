// The connectivity probe: a host with a port or a scheme, and time limits
// that keep a silent host from holding the UI thread.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/fake_http_server.h"
#include "tests/support/silent_listener.h"
#include "transfer/tavri_curl.h"

namespace {

using client::tavri::TavriCurl;

bool Probe(const std::string& host) {
  CefRefPtr<TavriCurl> curl(new TavriCurl(host));
  return curl->ResolveHost();
}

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
  test_support::SilentListener listener;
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
