// Thread contracts: each check passes on its own thread and ends the process
// on any other.
#include "include/base/thread_checks.h"

#include <gtest/gtest.h>

#include <utility>

#include "include/base/cef_bind.h"
#include "include/base/cef_callback.h"
#include "include/cef_task.h"
#include "include/cef_thread.h"
#include "include/cef_waitable_event.h"

namespace {

// Runs each thread check where it should hold and where it should not. RunOn() carries a closure
// to another thread and waits for it, so a passing check returns normally, while a failing one
// ends the process before the closure finishes. The failing cases therefore run as death tests in
// a child process, from a table that pairs a function with the message expected.
constexpr int64_t kHangGuardMs = 20000;

// Runs |closure| on |runner| and waits for it.
void RunOn(CefRefPtr<CefTaskRunner> runner, base::OnceClosure closure) {
  auto done = CefWaitableEvent::CreateWaitableEvent(true, false);
  // ASSERT_TRUE returns from the enclosing function on failure, which is why RunOn() has to return
  // void.
  ASSERT_TRUE(runner->PostTask(CefCreateClosureTask(
      base::OnceClosure([done, c = std::move(closure)]() mutable {
        // Run() consumes a OnceClosure and needs an rvalue, hence the move and the mutable lambda.
        // A failing check does not get as far as the signal.
        std::move(c).Run();
        done->Signal();
      }))));
  ASSERT_TRUE(done->TimedWait(kHangGuardMs));
}

TEST(ThreadChecksTest, EachCheckPassesOnItsOwnThread) {
  REQUIRE_UI_THREAD();
  // The IO thread has to satisfy two checks at once: being IO and not being UI.
  RunOn(CefTaskRunner::GetForThread(TID_IO), base::OnceClosure([] {
          REQUIRE_IO_THREAD();
          REQUIRE_NOT_UI_THREAD();
        }));
  RunOn(CefTaskRunner::GetForThread(TID_FILE),
        base::OnceClosure([] { REQUIRE_FILE_THREAD(); }));
  CefRefPtr<CefThread> thread = CefThread::CreateThread("ChecksTest");
  CefRefPtr<CefTaskRunner> runner = thread->GetTaskRunner();
  RunOn(runner, base::OnceClosure([runner] { REQUIRE_RUNNER_THREAD(runner); }));
  thread->Stop();
}

#if SOLVENDA_THREAD_CHECKS
struct WrongThreadCase {
  const char* name;
  void (*run)();
  const char* message;
};

void UiCheckOnIo() {
  RunOn(CefTaskRunner::GetForThread(TID_IO),
        base::OnceClosure([] { REQUIRE_UI_THREAD(); }));
}
void IoCheckOnUi() {
  REQUIRE_IO_THREAD();
}
void NotUiCheckOnUi() {
  REQUIRE_NOT_UI_THREAD();
}
void FileCheckOnIo() {
  RunOn(CefTaskRunner::GetForThread(TID_IO),
        base::OnceClosure([] { REQUIRE_FILE_THREAD(); }));
}
void RunnerCheckOnUi() {
  CefRefPtr<CefThread> thread = CefThread::CreateThread("ChecksTest");
  CefRefPtr<CefTaskRunner> task_runner = thread->GetTaskRunner();
  REQUIRE_RUNNER_THREAD(task_runner);
}
void RunnerCheckWithoutRunner() {
  // A null runner has no thread to match, so the check has to be fatal here too, with the same
  // message as for a wrong thread.
  CefRefPtr<CefTaskRunner> task_runner;
  REQUIRE_RUNNER_THREAD(task_runner);
}

class ThreadChecksDeathTest : public testing::TestWithParam<WrongThreadCase> {};

TEST_P(ThreadChecksDeathTest, CheckOnAnotherThreadIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The parent searches the child's error output for the message, so dying for another reason does
  // not pass.
  EXPECT_DEATH(GetParam().run(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    ThreadChecksDeathTest,
    testing::Values(
        WrongThreadCase{"UiOnIo", &UiCheckOnIo, "must run on the UI thread"},
        WrongThreadCase{"IoOnUi", &IoCheckOnUi, "must run on the IO thread"},
        WrongThreadCase{"NotUiOnUi", &NotUiCheckOnUi,
                        "must run on a thread other than the UI thread"},
        WrongThreadCase{"FileOnIo", &FileCheckOnIo,
                        "must run on the FILE thread"},
        WrongThreadCase{"RunnerOnUi", &RunnerCheckOnUi,
                        "must run on the thread of task_runner"},
        WrongThreadCase{"NoRunner", &RunnerCheckWithoutRunner,
                        "must run on the thread of task_runner"}),
    [](const testing::TestParamInfo<WrongThreadCase>& info) {
      return std::string(info.param.name);
    });
#endif

}  // namespace
