// The built client in a tree without the screen relay library: a page that
// asks for the relay window gets a failure reply, and the client goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/browser_test_env.h"
#include "tests/support/child_process.h"
#include "tests/support/client_harness.h"

namespace {

namespace fs = std::filesystem;
using test_support::ClientHarness;

// The page asks as soon as it has loaded and hands the replies to the
// service: the relay, then a function that works, to show the client still
// answers.
constexpr char kPage[] =
    "<p>relay</p><script>"
    "function ask(name, request) {"
    "  cefQuery({request: request,"
    "    onSuccess: r => fetch('/' + name, {method: 'POST', body: r}),"
    "    onFailure: (c, m) => fetch('/' + name, {method: 'POST', body: m})});"
    "}"
    "addEventListener('load', () => {"
    "  ask('relay', '{\"funcName\":\"ShowDesktopWindow\","
    "\"params\":{\"enable\":true}}');"
    "  ask('after', '{\"funcName\":\"GetLockStatus\"}');"
    "});</script>";

// A copy of the build's client tree (bin/, Frameworks/, Resources/) under
// |root| with every library but the screen relay.
void CopyTreeWithoutRelay(const fs::path& root) {
  const fs::path build =
      fs::path(SOLVENDA_CLIENT_PATH).parent_path().parent_path();
  fs::create_directories(root / "bin");
  fs::copy_file(SOLVENDA_CLIENT_PATH, root / "bin" / "solvenda");
  fs::create_directories(root / "Frameworks" / "platform");
  fs::copy(build / "Frameworks" / "platform", root / "Frameworks" / "platform",
           fs::copy_options::recursive);
  fs::copy_file(build / "Frameworks" / "libdevice_probe.so",
                root / "Frameworks" / "libdevice_probe.so");
  fs::create_directory_symlink(build / "Resources", root / "Resources");
}

std::string BodyOf(const test_support::FakeHttpServer& server,
                   const std::string& path) {
  for (const test_support::RecordedRequest& request : server.requests()) {
    if (request.path == path)
      return request.body;
  }
  return "<none>";
}

TEST(ScreenRelayMissingTest, ThePageGetsAFailureReply) {
  ClientHarness harness;
  ASSERT_TRUE(harness.StartSessionBus(SOLVENDA_DBUS_CONFIG));
  test_support::FakeHttpServer& server = harness.server();
  server.Route("/relay.html", test_support::Html(kPage));
  server.Route("/relay", test_support::Html("", 204));
  server.Route("/after", test_support::Html("", 204));

  test_support::TempDir tree;
  CopyTreeWithoutRelay(tree.path());
  ASSERT_FALSE(
      fs::exists(fs::path(tree.path()) / "Frameworks" / "libscreen_relay.so"));
  test_support::ChildProcess client;
  const std::string output = tree.path() + "/client.log";
  ASSERT_TRUE(
      client.Start({tree.path() + "/bin/solvenda",
                    harness.SettingsSwitch({{"classroomHost", server.host()}}),
                    "--url=" + server.url("/relay.html")},
                   output));
  ASSERT_TRUE(harness.WaitForRequestTo("/after"))
      << test_support::ReadFile(output);
  ASSERT_TRUE(harness.WaitForRequestTo("/relay"));
  EXPECT_EQ(BodyOf(server, "/relay"),
            "{\"code\":-1,\"data\":\"Screen relay library is not available\"}");
  EXPECT_EQ(BodyOf(server, "/after"),
            "{\"code\":0,\"data\":{\"locked\":false}}");
  EXPECT_TRUE(client.Running());
  client.Terminate();
  const std::string logs = ClientHarness::ReadLogs();
  EXPECT_NE(logs.find("dlopen ScreenRelay.framework failed"), std::string::npos)
      << logs;
}

}  // namespace
