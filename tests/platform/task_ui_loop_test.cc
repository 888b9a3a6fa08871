// The UI thread's loop: CefRunMessageLoop, CefQuitMessageLoop and
// CefDoMessageLoopWork on the main thread, where gtest runs the tests.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "include/base/cef_callback.h"
#include "include/cef_task.h"
#include "tests/support/ui_loop_watchdog.h"

namespace {

// Spins CefDoMessageLoopWork until |done| or a generous number of rounds.
template <typename Done>
void WorkUntil(Done done) {
  for (int round = 0; round < 100000 && !done(); ++round)
    CefDoMessageLoopWork();
}

TEST(UiLoopTest, DoMessageLoopWorkRunsReadyTasksWithoutWaitingForLaterOnes) {
  auto late_ran = std::make_shared<std::atomic<bool>>(false);
  ASSERT_TRUE(CefPostDelayedTask(
      TID_UI, base::OnceClosure([late_ran] { *late_ran = true; }), 60000));
  std::vector<int> ran;
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(CefPostTask(
        TID_UI, base::OnceClosure([&ran, i] { ran.push_back(i); })));

  WorkUntil([&] { return ran.size() == 3; });
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  // Returning here at all shows the work did not block on the pending task.
  CefDoMessageLoopWork();
  EXPECT_FALSE(*late_ran);
}

TEST(UiLoopTest, QuitFromAnotherThreadBeforeRunEndsRunAfterEarlierTasks) {
  std::vector<int> ran;
  std::thread other([&ran] {
    CefPostTask(TID_UI, base::OnceClosure([&ran] { ran.push_back(1); }));
    CefQuitMessageLoop();
  });
  other.join();
  test_support::UiLoopWatchdog watchdog;
  CefRunMessageLoop();
  EXPECT_FALSE(watchdog.fired());
  EXPECT_EQ(ran, (std::vector<int>{1}));
}

TEST(UiLoopTest, QuitFromTaskEndsRun) {
  std::vector<int> ran;
  CefPostTask(TID_UI, base::OnceClosure([&ran] {
                ran.push_back(1);
                CefQuitMessageLoop();
              }));
  test_support::UiLoopWatchdog watchdog;
  CefRunMessageLoop();
  EXPECT_FALSE(watchdog.fired());
  EXPECT_EQ(ran, (std::vector<int>{1}));
}

TEST(UiLoopTest, QuitDrainedByLoopWorkIsKeptForTheNextRun) {
  bool marker = false;
  CefQuitMessageLoop();
  CefPostTask(TID_UI, base::OnceClosure([&marker] { marker = true; }));
  WorkUntil([&] { return marker; });
  ASSERT_TRUE(marker);

  test_support::UiLoopWatchdog watchdog;
  CefRunMessageLoop();  // returns at once for the kept quit
  EXPECT_FALSE(watchdog.fired());
}

TEST(UiLoopTest, NestedRunKeepsRunningTasksAndQuitsInnermostFirst) {
  std::vector<int> ran;
  CefPostTask(TID_UI, base::OnceClosure([&ran] {
                ran.push_back(1);
                CefPostTask(TID_UI, base::OnceClosure([&ran] {
                              ran.push_back(2);
                              CefQuitMessageLoop();
                            }));
                CefRunMessageLoop();  // a modal loop inside a task
                ran.push_back(3);
                CefQuitMessageLoop();
              }));
  test_support::UiLoopWatchdog watchdog;
  CefRunMessageLoop();
  EXPECT_FALSE(watchdog.fired());
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(UiLoopTest, TwoQuitsInOneBatchEndNestedAndOuterRun) {
  std::vector<int> ran;
  CefPostTask(TID_UI, base::OnceClosure([&ran] {
                CefPostTask(TID_UI, base::OnceClosure([&ran] {
                              // Both run before the nested loop returns.
                              CefQuitMessageLoop();
                              CefQuitMessageLoop();
                            }));
                CefRunMessageLoop();
                ran.push_back(1);
              }));
  test_support::UiLoopWatchdog watchdog;
  CefRunMessageLoop();
  EXPECT_FALSE(watchdog.fired());
  EXPECT_EQ(ran, (std::vector<int>{1}));
}

TEST(UiLoopTest, LoopCallsOffTheMainThreadAreRefused) {
  std::atomic<bool> ran{false};
  CefPostTask(TID_UI, base::OnceClosure([&ran] { ran = true; }));
  std::thread other([] {
    // Both return at once instead of running UI tasks on this thread.
    CefRunMessageLoop();
    CefDoMessageLoopWork();
  });
  other.join();
  EXPECT_FALSE(ran);
  WorkUntil([&] { return ran.load(); });
  EXPECT_TRUE(ran);
}

}  // namespace
