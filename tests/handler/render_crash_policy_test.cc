// The answer to each renderer termination: restore the page, show the crash
// page for a burst of five within 9999 ms wherever it comes, and only the
// crash page once 21 have been recorded.
#include "handler/render_crash_policy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace client {
namespace {

using Decision = RenderCrashPolicy::Decision;

constexpr Decision kRestore = Decision::kRestorePage;
constexpr Decision kCrashPage = Decision::kShowCrashPage;
constexpr Decision kGiveUp = Decision::kGiveUp;

struct Case {
  const char* name;
  // Clock readings of the terminations, in order.
  std::vector<uint32_t> times;
  // The answer to each.
  std::vector<Decision> expected;
};

std::vector<Case> Cases() {
  constexpr uint32_t kNearWrap = 0xFFFFF000u;  // 4096 ms before the wrap
  std::vector<Case> cases = {
      {"four within a second restore each time",
       {1000, 1200, 1400, 1600},
       {kRestore, kRestore, kRestore, kRestore}},
      {"the fifth within 9999 ms shows the crash page",
       {1000, 1200, 1400, 1600, 1800},
       {kRestore, kRestore, kRestore, kRestore, kCrashPage}},
      {"the fifth exactly 9999 ms after the first still counts",
       {0, 1, 2, 3, 9999},
       {kRestore, kRestore, kRestore, kRestore, kCrashPage}},
      {"the fifth 10000 ms after the first restores",
       {0, 1, 2, 3, 10000},
       {kRestore, kRestore, kRestore, kRestore, kRestore}},
      {"the window slides with the last five terminations",
       {0, 9000, 9100, 9200, 9300, 9999, 19099, 19200, 19300},
       {kRestore, kRestore, kRestore, kRestore, kCrashPage, kCrashPage,
        kCrashPage, kRestore, kRestore}},
      {"a burst long after the first termination still counts",
       {0, 60000, 60100, 60200, 60300, 60400},
       {kRestore, kRestore, kRestore, kRestore, kRestore, kCrashPage}},
      {"a burst across the clock's wrap still counts",
       {kNearWrap, kNearWrap + 1000, 100, 200, 5000},
       {kRestore, kRestore, kRestore, kRestore, kCrashPage}},
      {"a late fifth across the wrap restores",
       {kNearWrap, kNearWrap + 1000, 100, 200, 6000},
       {kRestore, kRestore, kRestore, kRestore, kRestore}},
  };

  // 21 terminations are recorded; from the 22nd on only the crash page.
  Case limit{"after 21 recorded terminations the policy gives up", {}, {}};
  for (uint32_t i = 0; i < 24; ++i) {
    limit.times.push_back(i * 100);
    limit.expected.push_back(i < 4 ? kRestore : i < 21 ? kCrashPage : kGiveUp);
  }
  cases.push_back(limit);

  Case late_limit{"late terminations count towards the limit too", {}, {}};
  for (uint32_t i = 0; i < 22; ++i) {
    late_limit.times.push_back(i * 20000);
    late_limit.expected.push_back(i < 21 ? kRestore : kGiveUp);
  }
  cases.push_back(late_limit);

  // A memory bomb under the out-of-memory killer: too slow for a burst,
  // restored until the policy gives up, then the crash page for good.
  Case steady{"a termination every 4.5 s ends at the crash page", {}, {}};
  for (uint32_t i = 0; i < 25; ++i) {
    steady.times.push_back(i * 4500);
    steady.expected.push_back(i < 21 ? kRestore : kGiveUp);
  }
  cases.push_back(steady);
  return cases;
}

TEST(RenderCrashPolicyTest, AnswersEachTerminationByItsTime) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.times.size(), c.expected.size());
    RenderCrashPolicy policy;
    for (size_t i = 0; i < c.times.size(); ++i) {
      EXPECT_EQ(policy.OnTermination(c.times[i]), c.expected[i])
          << "termination " << i + 1 << " at " << c.times[i];
    }
  }
}

TEST(RenderCrashPolicyTest, IgnoredTerminationsAreNotRecorded) {
  RenderCrashPolicy policy;
  for (uint32_t i = 0; i < 30; ++i)
    policy.OnTermination(i);
  EXPECT_EQ(policy.recorded(), RenderCrashPolicy::kMaxRecorded);
}

TEST(RenderCrashPolicyTest, NamesEveryTerminationStatus) {
  const struct {
    int status;
    std::string name;
  } cases[] = {
      {TS_ABNORMAL_TERMINATION, "ABNORMAL_TERMINATION"},
      {TS_PROCESS_WAS_KILLED, "PROCESS_WAS_KILLED"},
      {TS_PROCESS_CRASHED, "PROCESS_CRASHED"},
      {TS_PROCESS_OOM, "PROCESS_OOM"},
      {TS_LAUNCH_FAILED, "LAUNCH_FAILED"},
      {TS_INTEGRITY_FAILURE, "INTEGRITY_FAILURE"},
      {6, ""},
      {7, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RenderCrashPolicy::StatusName(
                  static_cast<cef_termination_status_t>(c.status)),
              c.name)
        << c.status;
  }
}

}  // namespace
}  // namespace client
