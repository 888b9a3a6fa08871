// A posted task holds its task object, and through a bound callback whatever
// that holds, until the task has run or been dropped.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "include/base/cef_bind.h"
#include "include/base/cef_callback.h"
#include "include/cef_task.h"
#include "include/cef_thread.h"
#include "include/cef_waitable_event.h"
#include "tests/support/ui_loop_watchdog.h"

namespace {

// Counts how often bound objects and task objects run and are destroyed, to pin down who keeps
// them alive at which point. The tests post a counting object to a worker, to the UI thread or to
// a target that refuses it, let go of their own references, and compare the counters around the
// moment the task runs, is dropped or is refused. The counters sit outside the counted objects and
// outlive them, so they can be read after destruction.
constexpr int64_t kHangGuardMs = 20000;

struct Counts {
  std::atomic<int> touched{0};
  std::atomic<int> destroyed{0};
};

// The destructor is private, so an object goes only through its reference count; destroyed
// therefore rises exactly when the last reference is released.
class Tracked : public CefBaseRefCounted {
 public:
  explicit Tracked(Counts* counts) : counts_(counts) {}
  void Touch() { ++counts_->touched; }
  void TouchAndQuit() {
    Touch();
    CefQuitMessageLoop();
  }

 private:
  ~Tracked() override { ++counts_->destroyed; }
  Counts* counts_;
  IMPLEMENT_REFCOUNTING(Tracked);
};

class CountingTask : public CefTask {
 public:
  CountingTask(std::atomic<int>* executed, std::atomic<int>* destroyed)
      : executed_(executed), destroyed_(destroyed) {}
  void Execute() override { ++*executed_; }

 private:
  ~CountingTask() override { ++*destroyed_; }
  std::atomic<int>* executed_;
  std::atomic<int>* destroyed_;
  IMPLEMENT_REFCOUNTING(CountingTask);
};

// Blocks |runner| until the returned event is signalled.
CefRefPtr<CefWaitableEvent> BlockRunner(CefRefPtr<CefTaskRunner> runner) {
  auto gate = CefWaitableEvent::CreateWaitableEvent(false, false);
  EXPECT_TRUE(runner->PostTask(CefCreateClosureTask(
      base::OnceClosure([gate] { gate->TimedWait(kHangGuardMs); }))));
  return gate;
}

TEST(TaskLifetimeTest, BoundObjectLivesUntilItsWorkerTaskRan) {
  Counts counts;
  CefRefPtr<CefThread> thread = CefThread::CreateThread("LifetimeTest");
  // The worker must be held before the object is posted; otherwise Touch could run before the zero
  // checks below.
  CefRefPtr<CefWaitableEvent> gate = BlockRunner(thread->GetTaskRunner());
  {
    CefRefPtr<Tracked> object(new Tracked(&counts));
    ASSERT_TRUE(thread->GetTaskRunner()->PostTask(
        CefCreateClosureTask(base::BindOnce(&Tracked::Touch, object.get()))));
  }
  // Only the queued task holds the object now.
  EXPECT_EQ(counts.destroyed, 0);
  EXPECT_EQ(counts.touched, 0);

  gate->Signal();
  thread->Stop();  // joins, so the task has run and been released
  EXPECT_EQ(counts.touched, 1);
  EXPECT_EQ(counts.destroyed, 1);
}

TEST(TaskLifetimeTest, BoundObjectLivesUntilItsUiTaskRan) {
  Counts counts;
  {
    CefRefPtr<Tracked> object(new Tracked(&counts));
    ASSERT_TRUE(CefPostTask(
        TID_UI, base::BindOnce(&Tracked::TouchAndQuit, object.get())));
  }
  // No gate is needed: the test itself occupies the UI thread, so the task cannot run before
  // CefRunMessageLoop().
  EXPECT_EQ(counts.destroyed, 0);
  test_support::UiLoopWatchdog watchdog;
  CefRunMessageLoop();
  ASSERT_FALSE(watchdog.fired());
  EXPECT_EQ(counts.touched, 1);
  EXPECT_EQ(counts.destroyed, 1);
}

TEST(TaskLifetimeTest, TasksDroppedByStopAreReleasedWithoutRunning) {
  Counts counts;
  std::atomic<int> executed{0};
  std::atomic<int> task_destroyed{0};
  CefRefPtr<CefThread> thread = CefThread::CreateThread("LifetimeTest");
  {
    CefRefPtr<Tracked> object(new Tracked(&counts));
    // 600000 ms is ten minutes, so the task is not due when Stop() is called and has to be
    // dropped, not run.
    ASSERT_TRUE(thread->GetTaskRunner()->PostDelayedTask(
        CefCreateClosureTask(base::BindOnce(&Tracked::Touch, object.get())),
        600000));
    ASSERT_TRUE(thread->GetTaskRunner()->PostDelayedTask(
        new CountingTask(&executed, &task_destroyed), 600000));
  }
  thread->Stop();
  EXPECT_EQ(counts.destroyed, 1);
  EXPECT_EQ(counts.touched, 0);
  EXPECT_EQ(task_destroyed, 1);
  EXPECT_EQ(executed, 0);
}

TEST(TaskLifetimeTest, TasksStillWaitingWhenTheLastThreadReferenceGoes) {
  std::atomic<int> executed{0};
  std::atomic<int> task_destroyed{0};
  CefRefPtr<CefThread> thread = CefThread::CreateThread("LifetimeTest");
  ASSERT_TRUE(thread->GetTaskRunner()->PostDelayedTask(
      new CountingTask(&executed, &task_destroyed), 600000));
  // Dropping the last reference has to do what Stop() does before the assignment returns, since
  // the counters are read right after.
  thread = nullptr;
  EXPECT_EQ(task_destroyed, 1);
  EXPECT_EQ(executed, 0);
}

TEST(TaskLifetimeTest, RefusedPostReleasesTheTask) {
  std::atomic<int> executed{0};
  std::atomic<int> task_destroyed{0};
  CefRefPtr<CefThread> thread = CefThread::CreateThread("LifetimeTest");
  CefRefPtr<CefTaskRunner> runner = thread->GetTaskRunner();
  thread->Stop();
  // The test keeps no reference of its own, so a refused post that held on to the task would leave
  // the count at 0.
  EXPECT_FALSE(runner->PostTask(new CountingTask(&executed, &task_destroyed)));
  EXPECT_EQ(task_destroyed, 1);

  Counts counts;
  EXPECT_FALSE(CefPostTask(
      TID_RENDERER, base::BindOnce(&Tracked::Touch, new Tracked(&counts))));
  EXPECT_EQ(counts.destroyed, 1);
  EXPECT_EQ(executed, 0);
}

TEST(TaskLifetimeTest, ExecutedTaskIsReleasedByTheRunner) {
  std::atomic<int> executed{0};
  std::atomic<int> task_destroyed{0};
  CefRefPtr<CefThread> thread = CefThread::CreateThread("LifetimeTest");
  // Keeping a reference here lets HasOneRef() show below whether the runner has let go; the
  // destructor runs only at the reset.
  CefRefPtr<CefTask> task = new CountingTask(&executed, &task_destroyed);
  ASSERT_TRUE(thread->GetTaskRunner()->PostTask(task));
  thread->Stop();
  EXPECT_EQ(executed, 1);
  EXPECT_TRUE(task->HasOneRef());  // the runner kept no reference
  task = nullptr;
  EXPECT_EQ(task_destroyed, 1);
}

TEST(TaskLifetimeTest, NullClosureMakesNoTask) {
  // A null closure gives a null task, and CefPostTask returns false for a null closure as well as
  // for a null task.
  EXPECT_FALSE(CefCreateClosureTask(base::OnceClosure()));
  EXPECT_FALSE(CefPostTask(TID_IO, base::OnceClosure()));
  EXPECT_FALSE(CefPostTask(TID_UI, CefRefPtr<CefTask>()));
}

}  // namespace
