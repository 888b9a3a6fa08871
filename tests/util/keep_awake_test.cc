// Keeping the session awake, against stand-ins of the session's services on
// a bus of the test's own: the session manager takes one inhibitor for
// idle and suspend; without it the screen saver and power management take
// one each, also when the session manager hangs; a second hold adds none;
// the release gives back each cookie; a holder that dies loses its
// inhibitor with its bus connection.
#include "util/keep_awake.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "include/cef_sleep_inhibitor.h"
#include "tests/support/child_process.h"
#include "tests/support/desktop_stand_ins.h"
#include "tests/support/private_session_bus.h"

namespace {

constexpr int kTimeoutMs = 20000;

// The bridge calls from its task thread; the UI thread may not wait on the
// bus.
bool OffTheMainThread(bool enable) {
  bool result = false;
  std::thread([&] { result = tavri_util::DisableSleep(enable); }).join();
  return result;
}

class KeepAwakeTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bus_.Start(SOLVENDA_DBUS_CONFIG)); }

  static bool StartServices(test_support::ChildProcess& services,
                            const std::vector<std::string>& names) {
    return test_support::DesktopStandIns::StartServices(services, names);
  }

  test_support::PrivateSessionBus bus_;
};

TEST_F(KeepAwakeTest, EachSessionServiceHoldsAndReleases) {
  const std::string reason = tavri_util::kKeepAwakeReason;
  const struct {
    std::vector<std::string> services;
    std::vector<std::string> held;
    std::vector<std::string> released;
  } cases[] = {
      {{"session-manager", "screensaver", "power"},
       {"SessionManager.Inhibit app=util_tests xid=0 flags=12 cookie=1 "
        "reason=" +
        reason},
       {"SessionManager.Uninhibit cookie=1"}},
      {{"screensaver", "power"},
       {"ScreenSaver.Inhibit app=util_tests cookie=1 reason=" + reason,
        "PowerManagement.Inhibit app=util_tests cookie=2 reason=" + reason},
       {"ScreenSaver.UnInhibit cookie=1",
        "PowerManagement.UnInhibit cookie=2"}},
      {{"power"},
       {"PowerManagement.Inhibit app=util_tests cookie=1 reason=" + reason},
       {"PowerManagement.UnInhibit cookie=1"}},
      // A session manager that never answers is given up after its time
      // limit, and the others hold the inhibitor.
      {{"session-manager-silent", "screensaver", "power"},
       {"SessionManager.Inhibit unanswered",
        "ScreenSaver.Inhibit app=util_tests cookie=1 reason=" + reason,
        "PowerManagement.Inhibit app=util_tests cookie=2 reason=" + reason},
       {"ScreenSaver.UnInhibit cookie=1",
        "PowerManagement.UnInhibit cookie=2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.services.front());
    test_support::ChildProcess services;
    ASSERT_TRUE(StartServices(services, c.services));
    ASSERT_TRUE(OffTheMainThread(true));
    EXPECT_TRUE(CefSleepInhibited());
    for (const std::string& line : c.held)
      EXPECT_EQ(services.ReadLine(kTimeoutMs), line);
    // Held already: kept, nothing new is asked for (the release's lines
    // come next).
    ASSERT_TRUE(OffTheMainThread(true));
    ASSERT_TRUE(OffTheMainThread(false));
    EXPECT_FALSE(CefSleepInhibited());
    for (const std::string& line : c.released)
      EXPECT_EQ(services.ReadLine(kTimeoutMs), line);
  }
}

TEST_F(KeepAwakeTest, WithoutServicesNothingIsHeldAndReleaseIsHarmless) {
  // A release without a hold before it does nothing.
  EXPECT_TRUE(OffTheMainThread(false));
  EXPECT_FALSE(OffTheMainThread(true));
  EXPECT_FALSE(CefSleepInhibited());
}

TEST_F(KeepAwakeTest, AHolderThatDiesLosesItsInhibitor) {
  test_support::ChildProcess services;
  ASSERT_TRUE(StartServices(services, {"session-manager"}));
  test_support::ChildProcess holder;
  ASSERT_TRUE(
      holder.Start({test_support::TestProgramPath("keep_awake_probe")}));
  ASSERT_EQ(holder.ReadLine(kTimeoutMs), "held");
  std::optional<std::string> line = services.ReadLine(kTimeoutMs);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->starts_with("SessionManager.Inhibit app=keep_awake_probe"))
      << *line;
  kill(holder.pid(), SIGKILL);
  EXPECT_EQ(services.ReadLine(kTimeoutMs), "SessionManager.Gone cookie=1");
}

}  // namespace
