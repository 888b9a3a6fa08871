#include "handler/browser_task_thread.h"

#include <algorithm>
#include <utility>

#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_waitable_event.h"

namespace client {
namespace {

constexpr char kThreadName[] = "BrowserTaskThread";

using Clock = std::chrono::steady_clock;

int64_t MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - Clock::now());
  return std::max<int64_t>(0, left.count());
}

// On the task thread, behind the tasks queued before the stop.
void ReleaseThenMark(base::OnceClosure release,
                     CefRefPtr<CefTaskRunner> runner,
                     CefRefPtr<CefWaitableEvent> drained) {
  std::move(release).Run();
  // The mark goes behind what |release| posted; once the thread is being
  // stopped nothing more is queued, and the mark is set at once.
  auto mark = base::BindOnce(
      [](CefRefPtr<CefWaitableEvent> event) { event->Signal(); }, drained);
  if (!runner->PostTask(CefCreateClosureTask(std::move(mark))))
    drained->Signal();
}

}  // namespace

BrowserTaskThread::BrowserTaskThread()
    : thread_(CefThread::CreateThread(kThreadName,
                                      TP_NORMAL,
                                      ML_TYPE_DEFAULT,
                                      true,
                                      COM_INIT_MODE_NONE)),
      runner_(thread_->GetTaskRunner()) {}

BrowserTaskThread::~BrowserTaskThread() {
  if (thread_->IsRunning())
    thread_->StopWithin(kStopWait.count());
}

bool BrowserTaskThread::StopAndRelease(base::OnceClosure release,
                                       std::chrono::milliseconds max_wait) {
  REQUIRE_UI_THREAD();
  const Clock::time_point deadline = Clock::now() + max_wait;
  // Only this object stops the thread: a running one takes the post.
  if (!runner_ || !thread_->IsRunning()) {
    std::move(release).Run();
    return true;
  }
  CefRefPtr<CefWaitableEvent> drained =
      CefWaitableEvent::CreateWaitableEvent(false, false);
  runner_->PostTask(CefCreateClosureTask(
      base::BindOnce(&ReleaseThenMark, std::move(release), runner_, drained)));
  drained->TimedWait(MillisecondsUntil(deadline));
  const bool ended = thread_->StopWithin(MillisecondsUntil(deadline));
  if (!ended) {
    TAVRI_LOG("%s still busy after %lld ms; it ends on its own", kThreadName,
              static_cast<long long>(max_wait.count()));
  }
  return ended;
}

}  // namespace client
