/*
 * Exercises the UI message loop through the object itself and through MainMessageLoop::Get():
 * registration, posted closures, quitting and thread checks. Each test makes its own
 * MainMessageLoopStd on the test's thread and lets it go at scope end, after which Get() must
 * return null again. Tests that call Run() also require that the watchdog has not fired.
 */
#include "context/main_message_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "app/main_message_loop_std.h"
#include "include/base/cef_callback.h"
#include "include/cef_task.h"
#include "tests/support/ui_loop_watchdog.h"

namespace client {
namespace {

TEST(MainMessageLoopTest, RegisteredForItsLifetime) {
  EXPECT_EQ(MainMessageLoop::Get(), nullptr);
  {
    MainMessageLoopStd loop;
    EXPECT_EQ(MainMessageLoop::Get(), &loop);
    MainMessageLoop* seen_elsewhere = nullptr;
    std::thread other([&] { seen_elsewhere = MainMessageLoop::Get(); });
    other.join();
    EXPECT_EQ(seen_elsewhere, &loop);
  }
  EXPECT_EQ(MainMessageLoop::Get(), nullptr);
}

TEST(MainMessageLoopTest, RunEndsWhenATaskQuits) {
  MainMessageLoopStd loop;
  bool ran_on_ui = false;
  loop.PostClosure(base::OnceClosure([&] {
    ran_on_ui = MainMessageLoop::Get()->RunsTasksOnCurrentThread();
    MainMessageLoop::Get()->Quit();
  }));
  test_support::UiLoopWatchdog watchdog;
  EXPECT_EQ(loop.Run(), 0);
  EXPECT_FALSE(watchdog.fired());
  EXPECT_TRUE(ran_on_ui);
}

TEST(MainMessageLoopTest, QuitFromAnotherThreadAfterItsTasks) {
  MainMessageLoopStd loop;
  constexpr int kPosters = 3;
  constexpr int kTasksEach = 100;
  std::mutex post_mutex;
  int next = 0;
  std::vector<int> ran;  // UI thread only
  std::vector<std::thread> posters;
  posters.reserve(kPosters);
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&] {
      for (int i = 0; i < kTasksEach; ++i) {
        // The lock covers both taking the number and posting it. With only next++ guarded, the
        // thread holding 7 could post after the one holding 8, and the order check below would
        // fail although the loop kept its order.
        std::lock_guard<std::mutex> lock(post_mutex);
        int value = next++;
        MainMessageLoop::Get()->PostClosure(
            base::OnceClosure([&ran, value] { ran.push_back(value); }));
      }
    });
  }
  // Joining the posters first puts Quit() behind all 300 posts, so Run() must still execute
  // everything queued before it.
  std::thread quitter([&] {
    for (std::thread& t : posters)
      t.join();
    MainMessageLoop::Get()->Quit();
  });
  test_support::UiLoopWatchdog watchdog;
  EXPECT_EQ(loop.Run(), 0);
  quitter.join();
  ASSERT_FALSE(watchdog.fired());

  ASSERT_EQ(ran.size(), static_cast<size_t>(kPosters * kTasksEach));
  for (size_t i = 0; i < ran.size(); ++i)
    ASSERT_EQ(ran[i], static_cast<int>(i));
}

TEST(MainMessageLoopTest, RunsTasksOnlyOnTheMainThread) {
  MainMessageLoopStd loop;
  EXPECT_TRUE(loop.RunsTasksOnCurrentThread());
  // Starts as true, so the check passes only if the other thread stored false.
  std::atomic<bool> elsewhere{true};
  std::thread other([&] { elsewhere = loop.RunsTasksOnCurrentThread(); });
  other.join();
  EXPECT_FALSE(elsewhere);
}

}  // namespace
}  // namespace client
