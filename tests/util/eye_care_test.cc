// The eye-care tint on a display with real gamma ramps (Xorg with the
// dummy driver): the warm tables reach the screen, the ramps read before
// the first tint come back on close, and they also come back when the
// process ends without closing, whichever way it ends.
#include "util/eye_care.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/desktop_stand_ins.h"
#include "tests/support/dummy_x_server.h"
#include "tests/support/process_watch.h"
#include "tests/support/x_gamma.h"

namespace {

using tavri_util::EyeCare;
using test_support::ReadPrimaryGamma;

constexpr int kTimeoutMs = 20000;
constexpr char kHelperName[] = "solvenda-display-gamma";

class EyeCareTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!server_.Start())
      GTEST_SKIP() << server_.error();
    server_.Export();
    // A curve of its own, so that "restored" cannot pass for "reset".
    std::optional<CefGammaRamps> curved =
        test_support::CurvedRamps(display(), 0.8, 1.0, 1.25);
    ASSERT_TRUE(curved);
    ASSERT_TRUE(test_support::WritePrimaryGamma(display(), *curved));
    original_ = ReadPrimaryGamma(display());
    ASSERT_TRUE(original_);
    ASSERT_EQ(original_->red, curved->red);
  }

  const std::string& display() const { return server_.display(); }

  bool ShowsWarmTables() {
    std::optional<CefGammaRamps> now = ReadPrimaryGamma(display());
    if (!now)
      return false;
    const size_t size = now->size();
    return now->red == EyeCare::ToLevels(EyeCare::RedTable(), size) &&
           now->green == EyeCare::ToLevels(EyeCare::GreenTable(), size) &&
           now->blue == EyeCare::ToLevels(EyeCare::BlueTable(), size);
  }

  test_support::DummyXServer server_;
  std::optional<CefGammaRamps> original_;
};

TEST(EyeCareTablesTest, WarmTablesEndNearTheirFactors) {
  const struct {
    EyeCare::Table table;
    uint16_t top_level;
  } cases[] = {
      // 210 × 255 / 65536 × 65535, and so on: about 0.817, 0.755 and 0.665.
      {EyeCare::RedTable(), 53549},
      {EyeCare::GreenTable(), 49469},
      {EyeCare::BlueTable(), 43604},
  };
  for (const auto& c : cases) {
    std::vector<uint16_t> levels = EyeCare::ToLevels(c.table, 256);
    EXPECT_EQ(levels.front(), 0);
    EXPECT_EQ(levels.back(), c.top_level);
    // A larger ramp passes through the same levels at the table's points.
    std::vector<uint16_t> large = EyeCare::ToLevels(c.table, 1021);
    EXPECT_EQ(large.back(), c.top_level);
    EXPECT_EQ(large[4 * 128], levels[128]);
  }
}

TEST_F(EyeCareTest, TwoTintsThenCloseBringBackTheRampsOfBefore) {
  EyeCare eye_care;
  ASSERT_TRUE(eye_care.Open());
  EXPECT_TRUE(ShowsWarmTables());
  // The second tint does not take the tinted ramps for the display's own.
  ASSERT_TRUE(eye_care.Open());
  EXPECT_TRUE(ShowsWarmTables());

  testing::internal::CaptureStdout();
  eye_care.Close();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "error:0\n");
  EXPECT_EQ(ReadPrimaryGamma(display()), original_);
}

TEST_F(EyeCareTest, CloseWithoutATintChangesNothing) {
  EyeCare eye_care;
  testing::internal::CaptureStdout();
  eye_care.Close();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(ReadPrimaryGamma(display()), original_);
}

TEST_F(EyeCareTest, TheRampsComeBackWhenTheProcessEndsTinted) {
  const struct {
    const char* ending;
    int signal_number;  // 0: a normal exit
  } cases[] = {
      {"segv", SIGSEGV},
      {"abort", SIGABRT},
      {"wait", SIGKILL},
      {"exit", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ending);
    test_support::ChildProcess probe;
    ASSERT_TRUE(probe.Start(
        {test_support::TestProgramPath("eye_care_probe"), c.ending}));
    // The helper runs once the tint is on; watched from then on.
    ASSERT_EQ(probe.ReadLine(kTimeoutMs), "tinted");
    std::vector<pid_t> helpers =
        test_support::ChildrenNamed(probe.pid(), kHelperName);
    ASSERT_EQ(helpers.size(), 1u);
    test_support::ProcessWatch helper(helpers[0]);
    ASSERT_TRUE(helper.valid());
    EXPECT_TRUE(ShowsWarmTables());

    kill(probe.pid(), c.signal_number == SIGKILL ? SIGKILL : SIGUSR1);
    const int status = probe.Wait(kTimeoutMs);
    if (c.signal_number) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.signal_number);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << status;
    }
    ASSERT_TRUE(helper.WaitForEnd(kTimeoutMs));
    EXPECT_EQ(ReadPrimaryGamma(display()), original_);
  }
}

// A helper that is killed while it guards the tint (nothing puts the ramps
// back then) is replaced at the next request, and the new one is handed
// the ramps to put back: the process's end still restores them.
TEST_F(EyeCareTest, AKilledHelperIsReplacedAndGuardsTheScreenAgain) {
  test_support::ChildProcess probe;
  ASSERT_TRUE(
      probe.Start({test_support::TestProgramPath("eye_care_probe"), "retint"}));
  ASSERT_EQ(probe.ReadLine(kTimeoutMs), "tinted");
  std::vector<pid_t> helpers =
      test_support::ChildrenNamed(probe.pid(), kHelperName);
  ASSERT_EQ(helpers.size(), 1u);
  {
    test_support::ProcessWatch first(helpers[0]);
    ASSERT_TRUE(first.valid());
    kill(helpers[0], SIGKILL);
    ASSERT_TRUE(first.WaitForEnd(kTimeoutMs));
  }
  EXPECT_TRUE(ShowsWarmTables());

  kill(probe.pid(), SIGUSR1);
  ASSERT_EQ(probe.ReadLine(kTimeoutMs), "tinted");
  helpers = test_support::ChildrenNamed(probe.pid(), kHelperName);
  ASSERT_EQ(helpers.size(), 1u);
  test_support::ProcessWatch second(helpers[0]);
  ASSERT_TRUE(second.valid());
  kill(probe.pid(), SIGUSR1);
  ASSERT_TRUE(WIFEXITED(probe.Wait(kTimeoutMs)));
  ASSERT_TRUE(second.WaitForEnd(kTimeoutMs));
  EXPECT_EQ(ReadPrimaryGamma(display()), original_);
}

// A display that stops answering fails the call after the helper's time
// limit instead of holding the caller; the answer that comes late, once
// the display is back, is not taken for the next one's.
TEST_F(EyeCareTest, AStalledDisplayFailsTheCallInsteadOfHoldingIt) {
  EyeCare eye_care;
  ASSERT_EQ(kill(server_.pid(), SIGSTOP), 0);
  const bool tinted_while_stopped = eye_care.Open();
  ASSERT_EQ(kill(server_.pid(), SIGCONT), 0);
  EXPECT_FALSE(tinted_while_stopped);

  ASSERT_TRUE(eye_care.Open());
  EXPECT_TRUE(ShowsWarmTables());
  testing::internal::CaptureStdout();
  eye_care.Close();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "error:0\n");
  EXPECT_EQ(ReadPrimaryGamma(display()), original_);
}

TEST_F(EyeCareTest, WithoutADisplayThereIsNoTint) {
  setenv("DISPLAY", ":65000", 1);
  test_support::ChildProcess probe;
  ASSERT_TRUE(
      probe.Start({test_support::TestProgramPath("eye_care_probe"), "exit"}));
  EXPECT_EQ(probe.ReadLine(kTimeoutMs), "failed");
  EXPECT_EQ(ReadPrimaryGamma(display()), original_);
}

}  // namespace
