// Which thread is which: CefCurrentlyOn, CefTaskRunner::GetForCurrentThread,
// IsSame and BelongsToThread on the main thread, a CefThread, the layer's
// named threads and a thread the layer does not know.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "include/base/cef_callback.h"
#include "include/cef_task.h"
#include "include/cef_thread.h"
#include "include/cef_waitable_event.h"

namespace {

// Checks how threads are told apart by having each one describe itself and comparing that with
// what the test's own thread sees. Observe() takes the description on whatever thread calls it;
// ObserveOn() runs it as a task on a runner, waits and hands the result back. The tests apply this
// to the main thread, a CefThread, the named threads and a plain std::thread. The shutdown check
// works differently and reports through the exit code of a child process.
constexpr int64_t kHangGuardMs = 20000;

const std::vector<CefThreadId>& AllIds() {
  static const std::vector<CefThreadId> ids = {TID_UI,
                                               TID_FILE_BACKGROUND,
                                               TID_FILE_USER_VISIBLE,
                                               TID_FILE_USER_BLOCKING,
                                               TID_PROCESS_LAUNCHER,
                                               TID_IO,
                                               TID_RENDERER};
  return ids;
}

// What a thread sees of itself.
struct Identity {
  // Holds the ids in AllIds() order; the tests expect one entry on the UI and named threads and
  // none elsewhere.
  std::vector<CefThreadId> currently_on;
  CefRefPtr<CefTaskRunner> current;
  std::string name;
  pid_t tid = 0;
};

Identity Observe() {
  Identity id;
  for (CefThreadId t : AllIds()) {
    if (CefCurrentlyOn(t))
      id.currently_on.push_back(t);
  }
  id.current = CefTaskRunner::GetForCurrentThread();
  // Linux keeps at most 15 bytes of a thread name plus the terminator, so 16 bytes hold a full
  // one.
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof(name));
  id.name = name;
  id.tid = gettid();
  return id;
}

// Runs Observe() as a task on |runner| and waits for it.
Identity ObserveOn(CefRefPtr<CefTaskRunner> runner) {
  Identity id;
  auto done = CefWaitableEvent::CreateWaitableEvent(false, false);
  EXPECT_TRUE(runner->PostTask(CefCreateClosureTask(base::OnceClosure([&] {
    id = Observe();
    // Signalled after the assignment, so a wait that succeeds finds id complete.
    done->Signal();
  }))));
  EXPECT_TRUE(done->TimedWait(kHangGuardMs));
  return id;
}

TEST(ThreadIdentityTest, MainThreadIsTheUiThread) {
  Identity id = Observe();
  EXPECT_EQ(id.currently_on, std::vector<CefThreadId>{TID_UI});
  ASSERT_TRUE(id.current);
  EXPECT_TRUE(id.current->IsSame(CefTaskRunner::GetForThread(TID_UI)));
  EXPECT_TRUE(id.current->BelongsToCurrentThread());
  EXPECT_TRUE(id.current->BelongsToThread(TID_UI));
  EXPECT_FALSE(id.current->BelongsToThread(TID_IO));
  EXPECT_FALSE(id.current->IsSame(CefTaskRunner::GetForThread(TID_IO)));
}

TEST(ThreadIdentityTest, CefThreadHasItsOwnRunnerAndNoNamedId) {
  CefRefPtr<CefThread> thread = CefThread::CreateThread("IdentityTest");
  CefRefPtr<CefTaskRunner> runner = thread->GetTaskRunner();
  Identity id = ObserveOn(runner);

  EXPECT_TRUE(id.currently_on.empty());
  ASSERT_TRUE(id.current);
  EXPECT_TRUE(id.current->IsSame(runner));
  EXPECT_EQ(id.name, "IdentityTest");
  EXPECT_EQ(thread->GetPlatformThreadId(),
            static_cast<cef_platform_thread_id_t>(id.tid));
  // On Linux the main thread's id equals the process id, so a different value shows the task ran
  // on another thread.
  EXPECT_NE(id.tid, getpid());

  // Seen from the main thread.
  EXPECT_FALSE(runner->BelongsToCurrentThread());
  EXPECT_FALSE(runner->IsSame(CefTaskRunner::GetForThread(TID_UI)));
  // A CefThread stands outside the named ids, so the answer is no for each of them, TID_UI
  // included.
  for (CefThreadId t : AllIds())
    EXPECT_FALSE(runner->BelongsToThread(t)) << t;
  thread->Stop();
}

struct NamedThreadCase {
  CefThreadId id;
  const char* name;
};

void PrintTo(const NamedThreadCase& c, std::ostream* os) {
  *os << c.name;
}

class NamedThreadTest : public testing::TestWithParam<NamedThreadCase> {};

TEST_P(NamedThreadTest, RunsTasksOnItsOwnNamedThread) {
  const NamedThreadCase& c = GetParam();
  CefRefPtr<CefTaskRunner> runner = CefTaskRunner::GetForThread(c.id);
  ASSERT_TRUE(runner);
  EXPECT_TRUE(runner->IsSame(CefTaskRunner::GetForThread(c.id)));
  EXPECT_TRUE(runner->BelongsToThread(c.id));
  EXPECT_FALSE(runner->BelongsToCurrentThread());

  Identity id = ObserveOn(runner);
  // Comparing the whole list also shows that no second id claims this thread.
  EXPECT_EQ(id.currently_on, std::vector<CefThreadId>{c.id});
  ASSERT_TRUE(id.current);
  EXPECT_TRUE(id.current->IsSame(runner));
  EXPECT_EQ(id.name, c.name);
  EXPECT_NE(id.tid, getpid());

  for (CefThreadId other : AllIds()) {
    if (other != c.id) {
      EXPECT_FALSE(runner->BelongsToThread(other)) << other;
    }
  }
}

// TID_FILE has to equal TID_FILE_BACKGROUND, the value listed in AllIds(), or the currently_on
// check would fail for it. CefFileBlocking is exactly 15 characters, the longest name that comes
// back uncut.
INSTANTIATE_TEST_SUITE_P(
    Ids,
    NamedThreadTest,
    testing::Values(NamedThreadCase{TID_IO, "CefIO"},
                    NamedThreadCase{TID_FILE, "CefFile"},
                    NamedThreadCase{TID_FILE_USER_VISIBLE, "CefFileVisible"},
                    NamedThreadCase{TID_FILE_USER_BLOCKING, "CefFileBlocking"},
                    NamedThreadCase{TID_PROCESS_LAUNCHER, "CefLauncher"}));

TEST(ThreadIdentityTest, UnknownThreadHasNoRunner) {
  Identity id;
  std::thread other([&id] { id = Observe(); });
  other.join();
  EXPECT_TRUE(id.currently_on.empty());
  EXPECT_FALSE(id.current);
}

TEST(ThreadIdentityTest, RendererHasNoRunnerInThisProcess) {
  EXPECT_FALSE(CefTaskRunner::GetForThread(TID_RENDERER));
  bool ran = false;
  EXPECT_FALSE(
      CefPostTask(TID_RENDERER, base::OnceClosure([&ran] { ran = true; })));
  // The delayed form is refused at the call too, not when the 10 ms are over.
  EXPECT_FALSE(CefPostDelayedTask(
      TID_RENDERER, base::OnceClosure([&ran] { ran = true; }), 10));
  EXPECT_FALSE(ran);
}

// Exit codes of the child below; 0 means all held.
int ShutDownThreadsInThisProcess() {
  bool ran = false;
  auto done = CefWaitableEvent::CreateWaitableEvent(false, false);
  // Running a task first makes sure the IO thread is really up, so the shutdown below has a live
  // worker to stop.
  if (!CefPostTask(TID_IO, base::OnceClosure([&] {
                     ran = true;
                     done->Signal();
                   })))
    return 1;
  if (!done->TimedWait(kHangGuardMs) || !ran)
    return 2;
  // Taken before the shutdown, to show that a runner still held afterwards refuses posts as well.
  CefRefPtr<CefTaskRunner> io = CefTaskRunner::GetForThread(TID_IO);

  CefShutdownThreads();

  if (CefPostTask(TID_IO, base::OnceClosure([] {})))
    return 3;
  if (io->PostTask(CefCreateClosureTask(base::OnceClosure([] {}))))
    return 4;
  // A thread never used before shutdown is not started afterwards.
  if (CefTaskRunner::GetForThread(TID_FILE_USER_BLOCKING))
    return 5;
  // The UI thread is not one of the layer's workers and keeps working.
  if (!CefPostTask(TID_UI, base::OnceClosure([] {})))
    return 6;
  return 0;
}

TEST(ThreadIdentityDeathTest, ShutdownThreadsStopsThemForGood) {
  // Shutdown is final for the process, so it happens in a child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style starts the test binary afresh for the child, so the child does not carry
  // on from a bare fork of a process with running threads. _Exit skips static destructors and exit
  // handlers, so the code is the function's result: 3, for example, means that TID_IO still took a
  // post.
  EXPECT_EXIT(std::_Exit(ShutDownThreadsInThisProcess()),
              testing::ExitedWithCode(0), "");
}

}  // namespace
