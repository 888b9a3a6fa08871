// The stop of a client handler's task thread: the query handlers are
// released behind the tasks queued for them, on the task thread, what the
// release posts still runs, and a task that hangs does not hold the UI
// thread longer than the stop's limit.
#include "handler/browser_task_thread.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/cef_waitable_event.h"

namespace client {
namespace {

constexpr int64_t kHangGuardMs = 20000;

// What ran, in order, and on which thread.
class Journal {
 public:
  void Add(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(what);
    threads_.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> entries() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
  std::vector<std::thread::id> threads_;
};

bool Post(CefRefPtr<CefTaskRunner> runner, base::OnceClosure closure) {
  return runner->PostTask(CefCreateClosureTask(std::move(closure)));
}

TEST(BrowserTaskThreadTest, HandlersAreReleasedBehindTheirTasksOnTheThread) {
  BrowserTaskThread thread;
  CefRefPtr<CefTaskRunner> runner = thread.runner();
  Journal journal;
  for (int i = 0; i <= 3; ++i) {
    ASSERT_TRUE(Post(runner, base::BindOnce(
                                 [](Journal* j, int n) {
                                   j->Add("task " + std::to_string(n));
                                 },
                                 &journal, i)));
  }
  // A handler's last work, posted while it is released.
  auto release = base::BindOnce(
      [](Journal* j, CefRefPtr<CefTaskRunner> r) {
        j->Add("release");
        Post(r, base::BindOnce([](Journal* j) { j->Add("last work"); }, j));
      },
      &journal, runner);
  EXPECT_TRUE(thread.StopAndRelease(std::move(release)));

  EXPECT_EQ(journal.entries(),
            (std::vector<std::string>{"task 0", "task 1", "task 2", "task 3",
                                      "release", "last work"}));
  for (const std::thread::id& id : journal.threads())
    EXPECT_NE(id, std::this_thread::get_id());
  EXPECT_FALSE(thread.thread()->IsRunning());
  EXPECT_FALSE(Post(runner, base::BindOnce([] {})));

  // Stopped already: a second release runs at once, here.
  std::thread::id released_on;
  thread.StopAndRelease(base::BindOnce(
      [](std::thread::id* id) { *id = std::this_thread::get_id(); },
      &released_on));
  EXPECT_EQ(released_on, std::this_thread::get_id());
}

TEST(BrowserTaskThreadTest, AHangingTaskDoesNotHoldTheStop) {
  BrowserTaskThread thread;
  CefRefPtr<CefTaskRunner> runner = thread.runner();
  // A transfer that does not answer until the test lets it.
  auto gate = CefWaitableEvent::CreateWaitableEvent(false, false);
  auto hanging = CefWaitableEvent::CreateWaitableEvent(false, false);
  ASSERT_TRUE(Post(runner, base::BindOnce(
                               [](CefRefPtr<CefWaitableEvent> g,
                                  CefRefPtr<CefWaitableEvent> h) {
                                 h->Signal();
                                 g->TimedWait(kHangGuardMs);
                               },
                               gate, hanging)));
  ASSERT_TRUE(hanging->TimedWait(kHangGuardMs));
  auto released = CefWaitableEvent::CreateWaitableEvent(false, false);
  auto release = base::BindOnce(
      [](CefRefPtr<CefWaitableEvent> r) { r->Signal(); }, released);

  EXPECT_FALSE(
      thread.StopAndRelease(std::move(release), std::chrono::milliseconds(50)));
  // The stop returned while the task still hangs, and the handlers wait
  // for it.
  EXPECT_FALSE(gate->IsSignaled());
  EXPECT_FALSE(released->IsSignaled());

  gate->Signal();
  EXPECT_TRUE(released->TimedWait(kHangGuardMs));
}

}  // namespace
}  // namespace client
