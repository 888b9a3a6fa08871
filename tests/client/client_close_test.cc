// Ending the client: the close button of the main window closes it without
// a dialog when no popup is open, and the process ends with status 0 once
// its last window has closed, in the test process and as the built client.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "context/main_context.h"
#include "include/views/cef_views_testing.h"
#include "tests/support/alert_answerer.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/child_process.h"
#include "tests/support/client_harness.h"
#include "util/build_config.h"

namespace {

using test_support::ClientHarness;

constexpr int kCloseButton = 8;
constexpr int kDbusCallTimeoutMs = 30000;

// The object path at which the application exports its actions: its id
// with dots as slashes.
std::string ApplicationObjectPath() {
  std::string path = std::string("/") + build_config::kApplicationId;
  for (char& c : path) {
    if (c == '.')
      c = '/';
    else if (c == '-')
      c = '_';
  }
  return path;
}

class ClientCloseTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness_.StartSessionBus(SOLVENDA_DBUS_CONFIG));
    // The page says when it has loaded: by then its window and browser are
    // fully set up, so a close takes the window's own flow.
    server().Route("/start.html",
                   test_support::Html("<p>start</p><script>addEventListener("
                                      "'load', () => fetch('/loaded'))"
                                      "</script>"));
    server().Route("/loaded", test_support::Html("", 204));
  }

  std::vector<std::string> Switches() {
    return {harness_.SettingsSwitch({{"classroomHost", server().host()}}),
            "--url=" + server().url("/start.html")};
  }
  test_support::FakeHttpServer& server() { return harness_.server(); }

  ClientHarness harness_;
  test_support::TempDir output_dir_;
};

TEST_F(ClientCloseTest, TheCloseButtonClosesWithoutADialogAndEndsTheRun) {
  // Any alert would be closed (declined) and recorded.
  test_support::AlertAnswerer alerts("");
  bool clicked = false;
  harness_.Then(
      "the page with its close button on screen",
      [] {
        CefRefPtr<CefWindow> window = ClientHarness::MainWindow();
        return ClientHarness::MainPageLoaded() && window && window->IsDrawn() &&
               ClientHarness::IsTitleBarViewVisible(kCloseButton);
      },
      [&] {
        clicked =
            CefClickButtonForTesting(ClientHarness::TitleBarView(kCloseButton));
      });

  EXPECT_EQ(harness_.Run(Switches()), 0);
  EXPECT_TRUE(clicked);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();
  EXPECT_TRUE(alerts.alerts().empty())
      << "alert: " << alerts.alerts().front().message;
  EXPECT_EQ(client::MainContext::Get(), nullptr);
  const std::string logs = ClientHarness::ReadLogs();
  EXPECT_NE(logs.find("ID_CLOSE_BUTTON"), std::string::npos) << logs;
  EXPECT_NE(logs.find("TryCloseBrowser"), std::string::npos) << logs;
  EXPECT_EQ(logs.find("close cancelled by user"), std::string::npos);
}

TEST_F(ClientCloseTest, TheBuiltClientEndsWithItsLastWindow) {
  test_support::ChildProcess client;
  std::vector<std::string> argv = {SOLVENDA_CLIENT_PATH};
  for (const std::string& value : Switches())
    argv.push_back(value);
  const std::string output = output_dir_.path() + "/client.log";
  ASSERT_TRUE(client.Start(argv, output));
  ASSERT_TRUE(harness_.WaitForRequestTo("/loaded"))
      << test_support::ReadFile(output);

  // The application menu's quit, asked over the session bus as the desktop
  // does: the windows close through their own close flow.
  test_support::ChildProcess quit;
  ASSERT_TRUE(quit.Start(
      {"/usr/bin/gdbus", "call", "--session", "--dest",
       build_config::kApplicationId, "--object-path", ApplicationObjectPath(),
       "--method", "org.gtk.Actions.Activate", "quit", "[]", "{}"},
      output_dir_.path() + "/quit.log"));
  const int quit_status = ClientHarness::WaitForExit(quit, kDbusCallTimeoutMs);
  EXPECT_TRUE(WIFEXITED(quit_status) && WEXITSTATUS(quit_status) == 0)
      << quit_status << ": "
      << test_support::ReadFile(output_dir_.path() + "/quit.log");

  const int status = ClientHarness::WaitForExit(client);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << status << ": " << test_support::ReadFile(output);
  EXPECT_NE(ClientHarness::ReadLogs().find("TryCloseBrowser"),
            std::string::npos)
      << "the window did not close through its close flow; the log:\n"
      << ClientHarness::ReadLogs();
}

}  // namespace
