// CefThread: naming, ids, Stop(), StopWithin() and the end of its last
// reference.
#include "include/cef_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <utility>

#include "include/base/cef_bind.h"
#include "include/base/cef_callback.h"
#include "include/cef_task.h"
#include "include/cef_waitable_event.h"

namespace {

// Exercises the life of a CefThread from its name to its end. Tasks go in through PostClosure(),
// whose result also serves as a probe: once a thread is stopping, false shows that its queue is
// closed. Gate events hold the thread at a chosen point, so that a stop or a release meets a known
// queue, and other events report that a task was reached. Results kept in plain variables are read
// after a join or after an event has been signalled. Event waits are capped at kHangGuardMs, so a
// lost signal does not hang the run.
constexpr int64_t kHangGuardMs = 20000;

bool PostClosure(CefRefPtr<CefTaskRunner> runner,
                 base::OnceClosure closure,
                 int64_t delay_ms = 0) {
  return runner->PostDelayedTask(CefCreateClosureTask(std::move(closure)),
                                 delay_ms);
}

struct NameCase {
  const char* given;
  const char* expected;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.expected;
}

class ThreadNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(ThreadNameTest, ThreadCarriesItsNameCutToWhatTheKernelKeeps) {
  CefRefPtr<CefThread> thread = CefThread::CreateThread(GetParam().given);
  std::string name;
  pid_t tid = 0;
  auto done = CefWaitableEvent::CreateWaitableEvent(false, false);
  ASSERT_TRUE(PostClosure(thread->GetTaskRunner(), base::OnceClosure([&] {
                            // 16 bytes take the 15 that Linux keeps of a thread name plus the
                            // terminator.
                            char buffer[16] = {};
                            pthread_getname_np(pthread_self(), buffer,
                                               sizeof(buffer));
                            name = buffer;
                            tid = gettid();
                            done->Signal();
                          })));
  ASSERT_TRUE(done->TimedWait(kHangGuardMs));
  EXPECT_EQ(name, GetParam().expected);
  EXPECT_EQ(thread->GetPlatformThreadId(),
            static_cast<cef_platform_thread_id_t>(tid));
  EXPECT_NE(tid, getpid());
}

// AVeryLongThreadNameIndeed has 25 bytes and keeps its first 15. In the last case 14 bytes come
// before the two-byte character, which would fill bytes 15 and 16; the second is over the limit,
// so 14 remain and the X goes too.
INSTANTIATE_TEST_SUITE_P(
    Names,
    ThreadNameTest,
    testing::Values(NameCase{"Short", "Short"},
                    NameCase{"ExactlyFifteen!", "ExactlyFifteen!"},
                    NameCase{"AVeryLongThreadNameIndeed", "AVeryLongThread"},
                    // A two-byte character across the limit is left out
                    // whole.
                    NameCase{"FourteenChars!\xC3\xA9X", "FourteenChars!"}));

TEST(ThreadTest, StopRunsQueuedTasksDropsWaitingOnesAndJoins) {
  CefRefPtr<CefThread> thread = CefThread::CreateThread("StopTest");
  CefRefPtr<CefTaskRunner> runner = thread->GetTaskRunner();
  EXPECT_TRUE(thread->IsRunning());

  // Hold the thread so the tasks below are still queued when Stop() starts.
  auto gate = CefWaitableEvent::CreateWaitableEvent(false, false);
  ASSERT_TRUE(PostClosure(
      runner, base::OnceClosure([gate] { gate->TimedWait(kHangGuardMs); })));
  int ran = 0;  // read after the join
  for (int i = 0; i < 100; ++i)
    ASSERT_TRUE(PostClosure(runner, base::OnceClosure([&ran] { ++ran; })));
  bool late_ran = false;
  // Not due for ten minutes, so it counts as waiting rather than queued, and Stop() drops it.
  ASSERT_TRUE(
      PostClosure(runner, base::OnceClosure([&] { late_ran = true; }), 600000));

  // Opens the gate once Stop() has closed the queue (posts start failing).
  std::thread opener([runner, gate] {
    // Posting until it fails is how the opener learns that Stop() has begun; opening the gate
    // earlier could let the 100 tasks run before it. These empty tasks do not touch ran.
    while (PostClosure(runner, base::OnceClosure([] {})))
      std::this_thread::yield();
    gate->Signal();
  });
  // Blocks until the thread has ended, which needs the gate open, so the gate has to be opened
  // from another thread.
  thread->Stop();
  opener.join();

  EXPECT_EQ(ran, 100);
  EXPECT_FALSE(late_ran);
  EXPECT_FALSE(thread->IsRunning());
  EXPECT_FALSE(PostClosure(runner, base::OnceClosure([] {})));
  thread->Stop();  // a second Stop() is harmless
}

TEST(ThreadTest, StopWithinJoinsAThreadThatEndsInTime) {
  CefRefPtr<CefThread> thread = CefThread::CreateThread("StopWithinTest");
  CefRefPtr<CefTaskRunner> runner = thread->GetTaskRunner();
  int ran = 0;  // read after the join
  for (int i = 0; i < 50; ++i)
    ASSERT_TRUE(PostClosure(runner, base::OnceClosure([&ran] { ++ran; })));
  bool late_ran = false;
  ASSERT_TRUE(
      PostClosure(runner, base::OnceClosure([&] { late_ran = true; }), 600000));

  // Nothing holds this thread, so it runs the 50 queued tasks and ends well inside the limit; true
  // means it was joined, which makes ran and late_ran readable.
  EXPECT_TRUE(thread->StopWithin(kHangGuardMs));
  EXPECT_EQ(ran, 50);
  EXPECT_FALSE(late_ran);
  EXPECT_FALSE(thread->IsRunning());
  EXPECT_FALSE(PostClosure(runner, base::OnceClosure([] {})));
}

TEST(ThreadTest, StopWithinLeavesABusyThreadToEndOnItsOwn) {
  CefRefPtr<CefThread> thread = CefThread::CreateThread("BusyStopTest");
  CefRefPtr<CefTaskRunner> runner = thread->GetTaskRunner();
  // A task that hangs until the test lets it go, as a stuck transfer would.
  auto gate = CefWaitableEvent::CreateWaitableEvent(false, false);
  auto started = CefWaitableEvent::CreateWaitableEvent(false, false);
  ASSERT_TRUE(PostClosure(runner, base::OnceClosure([gate, started] {
                            started->Signal();
                            gate->TimedWait(kHangGuardMs);
                          })));
  auto behind = CefWaitableEvent::CreateWaitableEvent(false, false);
  // The closures share ownership of the events, because the thread may outlast this test's locals.
  ASSERT_TRUE(
      PostClosure(runner, base::OnceClosure([behind] { behind->Signal(); })));
  // Without this wait StopWithin() could begin while the hanging task is still only queued.
  ASSERT_TRUE(started->TimedWait(kHangGuardMs));

  // Returns while the task still hangs: the gate opens only afterwards.
  EXPECT_FALSE(thread->StopWithin(50));
  EXPECT_FALSE(gate->IsSignaled());
  EXPECT_FALSE(behind->IsSignaled());
  // The queue closes even though the thread was not joined.
  EXPECT_FALSE(PostClosure(runner, base::OnceClosure([] {})));

  // The task queued behind still runs once the hang ends; the object may
  // go meanwhile.
  thread = nullptr;
  gate->Signal();
  EXPECT_TRUE(behind->TimedWait(kHangGuardMs));
}

TEST(ThreadTest, StopOnTheThreadItselfIsRefused) {
  CefRefPtr<CefThread> thread = CefThread::CreateThread("SelfStopTest");
  bool still_running = false;
  bool could_post = false;
  auto done = CefWaitableEvent::CreateWaitableEvent(false, false);
  ASSERT_TRUE(PostClosure(
      thread->GetTaskRunner(), base::OnceClosure([&, t = thread.get()] {
        t->Stop();  // would join itself
        still_running = t->IsRunning();
        // The second task cannot start before this one returns, so both flags are written when
        // done is signalled.
        could_post = PostClosure(t->GetTaskRunner(),
                                 base::OnceClosure([done] { done->Signal(); }));
      })));
  ASSERT_TRUE(done->TimedWait(kHangGuardMs));
  EXPECT_TRUE(still_running);
  EXPECT_TRUE(could_post);
  thread->Stop();
  EXPECT_FALSE(thread->IsRunning());
}

TEST(ThreadTest, LastReferenceStopsAndJoins) {
  CefRefPtr<CefThread> thread = CefThread::CreateThread("LastRefTest");
  CefRefPtr<CefTaskRunner> runner = thread->GetTaskRunner();
  int ran = 0;
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(PostClosure(runner, base::OnceClosure([&ran] { ++ran; })));
  // The assignment returns only after the thread has run the 20 queued tasks and been joined, so
  // the plain int can be read.
  thread = nullptr;
  EXPECT_EQ(ran, 20);
  EXPECT_FALSE(PostClosure(runner, base::OnceClosure([] {})));
}

TEST(ThreadTest, LastReferenceDroppedOnTheThreadItself) {
  CefRefPtr<CefThread> thread = CefThread::CreateThread("SelfDropTest");
  CefRefPtr<CefTaskRunner> runner = thread->GetTaskRunner();
  auto gate = CefWaitableEvent::CreateWaitableEvent(false, false);
  auto done = CefWaitableEvent::CreateWaitableEvent(false, false);
  std::atomic<bool> ran_after{false};
  // The first task ends up with the only reference; the thread cannot join
  // itself and must finish the task already queued behind on its own.
  ASSERT_TRUE(PostClosure(runner, base::OnceClosure([t = thread, gate] {
                            // Held here until the test has dropped its own reference, so that t is
                            // the last one when this closure is destroyed.
                            gate->TimedWait(kHangGuardMs);
                          })));
  ASSERT_TRUE(PostClosure(runner, base::OnceClosure([&ran_after, done] {
                            ran_after = true;
                            done->Signal();
                          })));
  thread = nullptr;
  gate->Signal();
  ASSERT_TRUE(done->TimedWait(kHangGuardMs));
  EXPECT_TRUE(ran_after);
  // The thread object went between the two tasks, so its queue is closed by now.
  EXPECT_FALSE(PostClosure(runner, base::OnceClosure([] {})));
}

TEST(ThreadTest, UnstoppableThreadIgnoresStop) {
  CefRefPtr<CefThread> thread = CefThread::CreateThread(
      "UnstoppableTest", TP_NORMAL, ML_TYPE_DEFAULT, /*stoppable=*/false);
  thread->Stop();
  EXPECT_TRUE(thread->IsRunning());
  auto done = CefWaitableEvent::CreateWaitableEvent(false, false);
  // IsRunning() alone would not show this: a task that still runs proves that Stop() left the
  // queue open.
  ASSERT_TRUE(PostClosure(thread->GetTaskRunner(),
                          base::OnceClosure([done] { done->Signal(); })));
  EXPECT_TRUE(done->TimedWait(kHangGuardMs));
}

}  // namespace
