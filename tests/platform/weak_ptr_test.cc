// Weak pointers: a task bound to a weak receiver runs only while its object
// lives, and invalidation cuts off the pointers handed out before it.
#include "include/base/cef_weak_ptr.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>

#include "include/base/cef_bind.h"
#include "include/base/cef_callback.h"
#include "include/cef_task.h"
#include "include/cef_thread.h"
#include "include/cef_waitable_event.h"

namespace {

constexpr int64_t kHangGuardMs = 20000;

class Target {
 public:
  void Add(int n) { total += n; }
  int total = 0;
  base::WeakPtrFactory<Target> weak_factory{this};
};

class DerivedTarget : public Target {};

TEST(WeakPtrTest, BoundTaskRunsOnlyWhileTheObjectLives) {
  auto target = std::make_unique<Target>();
  base::OnceClosure live =
      base::BindOnce(&Target::Add, target->weak_factory.GetWeakPtr(), 2);
  base::OnceClosure dead =
      base::BindOnce(&Target::Add, target->weak_factory.GetWeakPtr(), 5);
  std::move(live).Run();
  EXPECT_EQ(target->total, 2);

  target.reset();
  // Runs nothing, touches nothing: the object is gone.
  std::move(dead).Run();
}

TEST(WeakPtrTest, InvalidationCutsOffOnlyEarlierPointers) {
  Target target;
  base::WeakPtr<Target> before = target.weak_factory.GetWeakPtr();
  base::RepeatingCallback<void(int)> bound_before =
      base::BindRepeating(&Target::Add, before);
  target.weak_factory.InvalidateWeakPtrs();
  base::WeakPtr<Target> after = target.weak_factory.GetWeakPtr();

  EXPECT_EQ(before.get(), nullptr);
  EXPECT_FALSE(before);
  EXPECT_EQ(after.get(), &target);
  bound_before.Run(1);
  base::BindOnce(&Target::Add, after).Run(3);
  EXPECT_EQ(target.total, 3);
}

TEST(WeakPtrTest, ConvertsToABaseAndResets) {
  DerivedTarget derived;
  base::WeakPtr<Target> weak = derived.weak_factory.GetWeakPtr();
  EXPECT_EQ(weak.get(), &derived);
  weak->Add(4);
  EXPECT_EQ(derived.total, 4);
  weak.reset();
  EXPECT_FALSE(weak);
  base::WeakPtr<Target> null_ptr = nullptr;
  EXPECT_EQ(null_ptr.get(), nullptr);
}

// Only the receiver is checked and unwrapped: a weak pointer bound as an
// argument reaches the callee as it is, to be checked there.
TEST(WeakPtrTest, AWeakArgumentReachesTheCalleeAsAWeakPointer) {
  auto target = std::make_unique<Target>();
  auto add_if_alive = [](base::WeakPtr<Target> weak, int n) {
    if (!weak)
      return false;
    weak->Add(n);
    return true;
  };
  base::RepeatingCallback<bool(int)> callback =
      base::BindRepeating(add_if_alive, target->weak_factory.GetWeakPtr());
  EXPECT_TRUE(callback.Run(6));
  EXPECT_EQ(target->total, 6);
  target.reset();
  EXPECT_FALSE(callback.Run(1));
}

// The usual case: a task posted to another thread's runner, whose object is
// destroyed on that thread before the task comes up.
TEST(WeakPtrTest, TaskPostedToAThreadAfterItsObjectWentRunsNothing) {
  CefRefPtr<CefThread> thread = CefThread::CreateThread("WeakPtrTest");
  CefRefPtr<CefTaskRunner> runner = thread->GetTaskRunner();
  auto* target = new Target;
  auto done = CefWaitableEvent::CreateWaitableEvent(true, false);
  int total_seen = -1;

  runner->PostTask(CefCreateClosureTask(
      base::BindOnce(&Target::Add, target->weak_factory.GetWeakPtr(), 1)));
  base::OnceClosure late =
      base::BindOnce(&Target::Add, target->weak_factory.GetWeakPtr(), 10);
  runner->PostTask(CefCreateClosureTask(base::OnceClosure([&] {
    total_seen = target->total;
    delete target;
  })));
  runner->PostTask(CefCreateClosureTask(std::move(late)));
  runner->PostTask(
      CefCreateClosureTask(base::OnceClosure([done] { done->Signal(); })));

  ASSERT_TRUE(done->TimedWait(kHangGuardMs));
  EXPECT_EQ(total_seen, 1);
  thread->Stop();
}

#if SOLVENDA_THREAD_CHECKS
TEST(WeakPtrDeathTest, UsingOnePointerOnTwoThreadsIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Target target;
        base::WeakPtr<Target> weak = target.weak_factory.GetWeakPtr();
        EXPECT_TRUE(weak);
        std::thread other([&] { (void)weak.get(); });
        other.join();
      },
      "weak pointer used on two threads");
}
#endif

}  // namespace
