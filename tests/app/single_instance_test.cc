/*
 * Runs the single-instance handshake against session buses made for the test.
 * tavri_util::IsProcessExists() tells whether another process holds the application id,
 * SendPipeMessage() hands a command line to that process, and CefApplication passes what it
 * receives to its handler. The bus has to be set up before the first of these calls, since the
 * connection is made once per process. Some tests act as the primary and start the client as a
 * later process; others face a missing bus, a silent one or a primary that does not answer.
 */
#include "util/single_instance.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_application.h"
#include "include/cef_command_line.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/child_process.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/silent_session_bus.h"
#include "tests/support/temp_home.h"
#include "tests/support/unanswering_primary.h"
#include "util/build_config.h"

// Each test runs in a process of its own: the application object and the
// session bus connection are made once per process.
namespace {

// Stores the callbacks instead of acting on them, so a test can compare what arrived, how often
// and in which order.
class RecordingHandler : public CefApplicationHandler {
 public:
  void OnRelaunch(const std::vector<CefString>& arguments) override {
    std::vector<std::string> words;
    words.reserve(arguments.size());
    for (const CefString& argument : arguments)
      words.push_back(argument.ToString());
    relaunches.push_back(words);
  }
  void OnActivate() override { ++activations; }
  void OnQuit() override { ++quits; }

  std::vector<std::vector<std::string>> relaunches;
  int activations = 0;
  int quits = 0;

 private:
  IMPLEMENT_REFCOUNTING(RecordingHandler);
};

// Reads the result of Terminate() as a wait status. A child ended by a signal gives -1, so it
// cannot pass for one that exited with 0 by itself.
int ExitStatus(test_support::ChildProcess& child) {
  const int status = child.Terminate();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SingleInstanceTest : public testing::Test {
 protected:
  // A test may end with or without a living application: after Shutdown() GetInstance() returns
  // null, and then nothing is left to do here.
  void TearDown() override {
    if (CefRefPtr<CefApplication> application = CefApplication::GetInstance())
      application->Shutdown();
  }
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsCommandLineOver) {
  test_support::PrivateSessionBus bus;
  ASSERT_TRUE(bus.Start(SOLVENDA_DBUS_CONFIG));
  EXPECT_FALSE(tavri_util::IsProcessExists()) << "the first start runs";
  CefRefPtr<CefApplication> application = CefApplication::GetInstance();
  ASSERT_TRUE(application);
  EXPECT_FALSE(application->IsRemote());
  CefRefPtr<RecordingHandler> handler = new RecordingHandler();
  application->SetHandler(handler);

  const std::string link = "solvenda://open?urlpath=http%3A%2F%2Fh%2Fp";
  test_support::ChildProcess later;
  ASSERT_TRUE(later.Start({SOLVENDA_CLIENT_PATH, "--IsTest", link}));
  // The child's exit and the arrival of its request are separate events that may come in either
  // order, so waiting for just one could run the checks too early.
  ASSERT_TRUE(test_support::RunUntil(
      [&] { return !later.Running() && !handler->relaunches.empty(); }));
  EXPECT_EQ(ExitStatus(later), 0);
  ASSERT_EQ(handler->relaunches.size(), 1u);
  // The program path is not among the words, and the link arrives with its percent escapes intact.
  // A start with arguments counts as a relaunch and not as an activation.
  EXPECT_EQ(handler->relaunches[0],
            (std::vector<std::string>{"--IsTest", link}));
  EXPECT_EQ(handler->activations, 0);
}

TEST_F(SingleInstanceTest, RequestsWaitForAHandler) {
  test_support::PrivateSessionBus bus;
  ASSERT_TRUE(bus.Start(SOLVENDA_DBUS_CONFIG));
  ASSERT_FALSE(tavri_util::IsProcessExists());
  std::vector<test_support::ChildProcess> later(2);
  ASSERT_TRUE(later[0].Start({SOLVENDA_CLIENT_PATH, "first"}));
  // Waiting for the first child to exit before starting the second fixes the order in which the
  // two requests reach this process.
  ASSERT_TRUE(test_support::RunUntil([&] { return !later[0].Running(); }));
  ASSERT_TRUE(later[1].Start({SOLVENDA_CLIENT_PATH, "second"}));
  ASSERT_TRUE(test_support::RunUntil([&] { return !later[1].Running(); }));

  CefRefPtr<RecordingHandler> handler = new RecordingHandler();
  // The loop is not run between this call and the check, so the held requests must be delivered,
  // oldest first, before SetHandler() returns.
  CefApplication::GetInstance()->SetHandler(handler);
  EXPECT_EQ(handler->relaunches,
            (std::vector<std::vector<std::string>>{{"first"}, {"second"}}));
  EXPECT_EQ(ExitStatus(later[0]), 0);
  EXPECT_EQ(ExitStatus(later[1]), 0);
}

TEST_F(SingleInstanceTest, OneApplicationPerProcess) {
  test_support::PrivateSessionBus bus;
  ASSERT_TRUE(bus.Start(SOLVENDA_DBUS_CONFIG));
  CefRefPtr<CefApplication> first = CefApplication::Create("com.example.one");
  ASSERT_TRUE(first);
  EXPECT_FALSE(CefApplication::Create("com.example.two"));
  EXPECT_FALSE(CefApplication::Create("not a bus name")) << "while one lives";
  // The variable first still holds its reference afterwards, so it is Shutdown(), not the last
  // release, that makes room for another application.
  first->Shutdown();
  EXPECT_FALSE(CefApplication::GetInstance());
  // No application lives now, so this refusal comes from the name alone. It must not use up the
  // place either, as the next Create() has to succeed.
  EXPECT_FALSE(CefApplication::Create("not a bus name"));
  CefRefPtr<CefApplication> again = CefApplication::Create("com.example.two");
  EXPECT_TRUE(again);
}

TEST_F(SingleInstanceTest, WithoutASessionBusTheClientRunsAlone) {
  test_support::TempDir dir;
  const std::string address = "unix:path=" + dir.path() + "/no-bus";
  // Nothing listens at this path, so connecting fails instead of reaching the session bus of
  // whoever runs the tests.
  ASSERT_EQ(setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1), 0);
  EXPECT_FALSE(tavri_util::IsProcessExists());
  EXPECT_FALSE(CefApplication::GetInstance()->IsRemote());
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  // The first word stands for the program, which leaves x as the only argument.
  command_line->InitFromString("solvenda x");
  EXPECT_FALSE(tavri_util::SendPipeMessage(command_line))
      << "nobody to hand it to";
}

TEST_F(SingleInstanceTest, ABusThatDoesNotAnswerIsNotWaitedFor) {
  test_support::TempDir dir;
  test_support::SilentSessionBus silent(dir.path());
  ASSERT_TRUE(silent.listening());

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(tavri_util::IsProcessExists());
  // GDBus alone would wait without limit here; the bound is far above the
  // client's own deadline and far below any wait a user would notice.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  // A silent bus has the same result as a missing one: this process counts as the primary.
  EXPECT_FALSE(CefApplication::GetInstance()->IsRemote());
}

// A primary whose loop is blocked (a hung client) answers nothing: a later
// start must give up within a few seconds, not hold on for ever. The bound
// is far above the client's own limit and far below a hang.
constexpr std::chrono::seconds kGivesUpWithin(20);

TEST_F(SingleInstanceTest, ALaterStartGivesUpOnAPrimaryThatCannotRegisterIt) {
  test_support::PrivateSessionBus bus;
  ASSERT_TRUE(bus.Start(SOLVENDA_DBUS_CONFIG));
  test_support::UnansweringPrimary primary;
  ASSERT_TRUE(primary.Start(build_config::kApplicationId,
                            /*answers_actions=*/false));

  // The clock spans both the existence check and the hand-over, so their waits must stay under the
  // bound together, not just one by one.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(tavri_util::IsProcessExists()) << "the hung client holds the id";
  EXPECT_TRUE(CefApplication::GetInstance()->IsRemote());
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString("solvenda solvenda://open?urlpath=x");
  EXPECT_FALSE(tavri_util::SendPipeMessage(command_line));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kGivesUpWithin);
  EXPECT_GT(primary.unanswered(), 0) << "the later start did ask";
}

TEST_F(SingleInstanceTest, ALaterStartGivesUpOnAPrimaryThatTakesNothing) {
  test_support::PrivateSessionBus bus;
  ASSERT_TRUE(bus.Start(SOLVENDA_DBUS_CONFIG));
  test_support::UnansweringPrimary primary;
  ASSERT_TRUE(primary.Start(build_config::kApplicationId,
                            /*answers_actions=*/true));

  const auto start = std::chrono::steady_clock::now();
  // Fatal on failure: if this process were the primary, SendPipeMessage() would return false for
  // lack of a receiver, and the check below would prove nothing.
  ASSERT_TRUE(tavri_util::IsProcessExists());
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString("solvenda solvenda://open?urlpath=x");
  EXPECT_FALSE(tavri_util::SendPipeMessage(command_line));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kGivesUpWithin);
  // Exactly one also means that the hand-over is not tried again after it went unanswered.
  EXPECT_EQ(primary.unanswered(), 1) << "the hand-over itself";
}

}  // namespace
