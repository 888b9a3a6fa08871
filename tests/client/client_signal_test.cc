// The built client asked to end by a signal, as a desktop session or a
// terminal does: its window closes through its own close flow, the log
// keeps every line to the end of the run, and the process ends with status
// 0 instead of dying of the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/support/browser_test_env.h"
#include "tests/support/child_process.h"
#include "tests/support/client_harness.h"

namespace {

using test_support::ClientHarness;

struct SignalCase {
  const char* name;
  int signal_number;
};

class ClientSignalTest : public testing::TestWithParam<SignalCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness_.StartSessionBus(SOLVENDA_DBUS_CONFIG));
    // The page says when it has loaded: by then the window is fully set up.
    harness_.server().Route(
        "/start.html",
        test_support::Html("<p>start</p><script>addEventListener("
                           "'load', () => fetch('/loaded'))</script>"));
    harness_.server().Route("/loaded", test_support::Html("", 204));
  }

  ClientHarness harness_;
  test_support::TempDir output_dir_;
};

TEST_P(ClientSignalTest, TheClientClosesItsWindowAndEndsWithStatusZero) {
  const int signal_number = GetParam().signal_number;
  test_support::ChildProcess client;
  const std::string output = output_dir_.path() + "/client.log";
  ASSERT_TRUE(client.Start(
      {SOLVENDA_CLIENT_PATH,
       harness_.SettingsSwitch({{"classroomHost", harness_.server().host()}}),
       "--url=" + harness_.server().url("/start.html")},
      output));
  ASSERT_TRUE(harness_.WaitForRequestTo("/loaded"))
      << test_support::ReadFile(output);

  ASSERT_EQ(kill(client.pid(), signal_number), 0);
  const int status = ClientHarness::WaitForExit(client);
  EXPECT_TRUE(WIFEXITED(status))
      << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
      << "; " << test_support::ReadFile(output);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);

  const std::string logs = ClientHarness::ReadLogs();
  const size_t signal_line =
      logs.find("signal:" + std::to_string(signal_number) + ", count:1");
  ASSERT_NE(signal_line, std::string::npos) << logs;
  // The close flow ran after the signal, and the run's last line reached
  // the file before the process ended.
  const size_t close_line = logs.find("TryCloseBrowser", signal_line);
  ASSERT_NE(close_line, std::string::npos) << logs;
  EXPECT_NE(logs.find("run ended:0", close_line), std::string::npos) << logs;
  EXPECT_EQ(logs.find("close cancelled by user"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals,
                         ClientSignalTest,
                         testing::Values(SignalCase{"Sigterm", SIGTERM},
                                         SignalCase{"Sigint", SIGINT}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
