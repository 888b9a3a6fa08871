// Posting order and delays, on each kind of runner: the UI thread (driven by
// CefRunMessageLoop), a CefThread, and one of the layer's named threads.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "include/base/cef_callback.h"
#include "include/cef_task.h"
#include "include/cef_thread.h"
#include "include/cef_waitable_event.h"
#include "tests/support/ui_loop_watchdog.h"

namespace {

using Clock = std::chrono::steady_clock;

// Where the tasks go and how the test waits for the last one.
class Target {
 public:
  virtual ~Target() = default;
  virtual CefRefPtr<CefTaskRunner> runner() = 0;
  // Called by the last task, on the target's thread.
  virtual void Done() = 0;
  // Runs or waits until Done(); false when that never came.
  virtual bool Drive() = 0;
};

class UiTarget : public Target {
 public:
  CefRefPtr<CefTaskRunner> runner() override {
    return CefTaskRunner::GetForThread(TID_UI);
  }
  void Done() override { CefQuitMessageLoop(); }
  bool Drive() override {
    test_support::UiLoopWatchdog watchdog;
    CefRunMessageLoop();
    return !watchdog.fired();
  }
};

class WorkerTarget : public Target {
 public:
  explicit WorkerTarget(CefRefPtr<CefTaskRunner> runner)
      : runner_(std::move(runner)) {}
  CefRefPtr<CefTaskRunner> runner() override { return runner_; }
  void Done() override { done_->Signal(); }
  bool Drive() override { return done_->TimedWait(20000); }

 private:
  CefRefPtr<CefTaskRunner> runner_;
  CefRefPtr<CefWaitableEvent> done_ =
      CefWaitableEvent::CreateWaitableEvent(false, false);
};

class CefThreadTarget : public WorkerTarget {
 public:
  CefThreadTarget() : CefThreadTarget(CefThread::CreateThread("OrderTest")) {}

 private:
  explicit CefThreadTarget(CefRefPtr<CefThread> thread)
      : WorkerTarget(thread->GetTaskRunner()), thread_(std::move(thread)) {}
  CefRefPtr<CefThread> thread_;  // joined when the target goes
};

struct TargetCase {
  const char* name;
  std::function<std::unique_ptr<Target>()> make;
};

void PrintTo(const TargetCase& c, std::ostream* os) {
  *os << c.name;
}

class TaskOrderingTest : public testing::TestWithParam<TargetCase> {
 protected:
  void SetUp() override { target_ = GetParam().make(); }

  // Posts a closure that records |value| and ends the run after |total|.
  bool Post(int value, size_t total, int64_t delay_ms = 0) {
    return target_->runner()->PostDelayedTask(
        CefCreateClosureTask(base::OnceClosure([this, value, total] {
          ran_.push_back(value);  // only ever touched on the target thread
          if (ran_.size() == total)
            target_->Done();
        })),
        delay_ms);
  }

  std::unique_ptr<Target> target_;
  std::vector<int> ran_;
};

TEST_P(TaskOrderingTest, EachPostersTasksRunInItsOrder) {
  constexpr int kPosters = 4;
  constexpr int kTasksEach = 300;
  constexpr size_t kTotal = kPosters * kTasksEach;
  std::vector<std::thread> posters;
  posters.reserve(kPosters);
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([this, p] {
      for (int i = 0; i < kTasksEach; ++i)
        EXPECT_TRUE(Post(p * kTasksEach + i, kTotal));
    });
  }
  bool finished = target_->Drive();
  for (std::thread& t : posters)
    t.join();
  ASSERT_TRUE(finished);

  ASSERT_EQ(ran_.size(), kTotal);
  std::vector<int> last_seen(kPosters, -1);
  for (int value : ran_) {
    int poster = value / kTasksEach;
    EXPECT_GT(value, last_seen[poster]) << "poster " << poster;
    last_seen[poster] = value;
  }
}

TEST_P(TaskOrderingTest, SerialisedPostsRunInPostingOrder) {
  constexpr int kPosters = 4;
  constexpr int kTasksEach = 200;
  constexpr size_t kTotal = kPosters * kTasksEach;
  std::mutex post_mutex;
  int next = 0;
  std::vector<std::thread> posters;
  posters.reserve(kPosters);
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&] {
      for (int i = 0; i < kTasksEach; ++i) {
        std::lock_guard<std::mutex> lock(post_mutex);
        EXPECT_TRUE(Post(next++, kTotal));
      }
    });
  }
  bool finished = target_->Drive();
  for (std::thread& t : posters)
    t.join();
  ASSERT_TRUE(finished);

  ASSERT_EQ(ran_.size(), kTotal);
  for (size_t i = 0; i < ran_.size(); ++i)
    ASSERT_EQ(ran_[i], static_cast<int>(i));
}

TEST_P(TaskOrderingTest, DelayedTasksRunByDueTimeNeverEarly) {
  // Delays far apart compared with the time the posts take, so that the due
  // times are ordered as the delays are.
  struct Delayed {
    int64_t delay_ms;
    int label;
  };
  const std::vector<Delayed> posts = {
      {300, 4}, {0, 0}, {100, 1}, {200, 3}, {100, 2}};
  std::vector<Clock::time_point> posted_at(posts.size());
  std::vector<Clock::duration> waited(posts.size());
  for (size_t i = 0; i < posts.size(); ++i) {
    const Delayed& d = posts[i];
    posted_at[i] = Clock::now();
    ASSERT_TRUE(target_->runner()->PostDelayedTask(
        CefCreateClosureTask(base::OnceClosure(
            [this, i, d, &posted_at, &waited, total = posts.size()] {
              waited[i] = Clock::now() - posted_at[i];
              ran_.push_back(d.label);
              if (ran_.size() == total)
                target_->Done();
            })),
        d.delay_ms));
  }
  ASSERT_TRUE(target_->Drive());

  // Equal delays (the two 100 ms ones) keep their posting order.
  EXPECT_EQ(ran_, (std::vector<int>{0, 1, 2, 3, 4}));
  for (size_t i = 0; i < posts.size(); ++i) {
    EXPECT_GE(waited[i], std::chrono::milliseconds(posts[i].delay_ms))
        << "task " << posts[i].label << " ran early";
  }
}

TEST_P(TaskOrderingTest, ZeroAndNegativeDelaysAreOrdinaryPosts) {
  // A 0 ms delay is an ordinary post; a negative one counts as 0.
  ASSERT_TRUE(Post(0, 3));
  ASSERT_TRUE(Post(1, 3, 0));
  ASSERT_TRUE(Post(2, 3, -5));
  ASSERT_TRUE(target_->Drive());
  EXPECT_EQ(ran_, (std::vector<int>{0, 1, 2}));
}

INSTANTIATE_TEST_SUITE_P(
    Runners,
    TaskOrderingTest,
    testing::Values(
        TargetCase{"Ui", [] { return std::make_unique<UiTarget>(); }},
        TargetCase{"CefThread",
                   [] { return std::make_unique<CefThreadTarget>(); }},
        TargetCase{"NamedIoThread",
                   [] {
                     return std::make_unique<WorkerTarget>(
                         CefTaskRunner::GetForThread(TID_IO));
                   }}),
    [](const testing::TestParamInfo<TargetCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
