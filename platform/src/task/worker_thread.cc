/*
 * Runs a thread that executes tasks from a shared WorkerTaskQueue until the queue is closed and
 * has nothing left to run. Stopping closes the queue first, then joins or detaches under
 * join_mutex_, so that only one caller does either. The thread holds its own references to the
 * queue, runner and end event and can therefore outlast its WorkerThread.
 */
#include "src/task/worker_thread.h"

#include <glib.h>
#include <pthread.h>

#include <condition_variable>
#include <utility>

#include "src/task/platform_thread.h"

namespace {
// The kernel keeps 15 characters of a thread's name.
constexpr size_t kMaxThreadNameLength = 15;

// Cuts |name| to what the kernel keeps, without splitting a UTF-8 sequence.
std::string ShortThreadName(const std::string& name) {
  if (name.size() <= kMaxThreadNameLength)
    return name;
  // Steps back while the first byte to be cut is a continuation byte. If a two-byte character
  // fills bytes 14 and 15, |end| goes from 15 to 14 and the whole character is dropped.
  size_t end = kMaxThreadNameLength;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
    --end;
  return name.substr(0, end);
}
}  // namespace

// static
CefRefPtr<CefThread> CefThread::CreateThread(
    const CefString& display_name,
    cef_thread_priority_t priority,
    cef_message_loop_type_t message_loop_type,
    bool stoppable,
    cef_com_init_mode_t com_init_mode) {
  return new WorkerThread(display_name.ToString(), stoppable);
}

// Returns only once the new thread has reported its id, which the self-stop checks rely on. The
// end event is manual-reset, so once signalled it satisfies later waits too.
WorkerThread::WorkerThread(const std::string& name, bool stoppable)
    : stoppable_(stoppable),
      queue_(std::make_shared<WorkerTaskQueue>()),
      runner_(new WorkerTaskRunner(queue_)),
      ended_(CefWaitableEvent::CreateWaitableEvent(false, false)) {
  std::mutex started_mutex;
  std::condition_variable started_cv;
  pid_t started_id = 0;
  std::string short_name = ShortThreadName(name);
  // The start-up locals are captured by reference and may be used only until the id is reported;
  // what the loop needs is captured by value.
  thread_ = std::thread([&, short_name, queue = queue_, runner = runner_,
                         ended = ended_]() mutable {
    pthread_setname_np(pthread_self(), short_name.c_str());
    {
      // Notified under the lock: the constructor's locals go as soon as it
      // sees the id.
      std::lock_guard<std::mutex> lock(started_mutex);
      started_id = PlatformThread::CurrentId();
      started_cv.notify_one();
    }
    Loop(std::move(queue), std::move(runner));
    ended->Signal();
  });
  std::unique_lock<std::mutex> lock(started_mutex);
  // The predicate also covers a thread that reported its id before this wait began.
  started_cv.wait(lock, [&] { return started_id != 0; });
  thread_id_ = started_id;
}

WorkerThread::~WorkerThread() {
  // The last reference may be dropped by a task on this very thread, which cannot join itself; it
  // is detached instead.
  if (stoppable_ && PlatformThread::CurrentId() != thread_id_) {
    StopAndJoin();
    return;
  }
  queue_->Close();
  std::lock_guard<std::mutex> lock(join_mutex_);
  if (thread_.joinable())
    thread_.detach();
}

// static
void WorkerThread::Loop(std::shared_ptr<WorkerTaskQueue> queue,
                        CefRefPtr<WorkerTaskRunner> runner) {
  WorkerTaskRunner::ScopedCurrent current(runner.get());
  while (CefRefPtr<CefTask> task = queue->WaitForTask()) {
    task->Execute();
    // |task| goes here, on this thread, before the next one is taken.
  }
}

CefRefPtr<CefTaskRunner> WorkerThread::GetTaskRunner() {
  return runner_.get();
}

cef_platform_thread_id_t WorkerThread::GetPlatformThreadId() {
  return static_cast<cef_platform_thread_id_t>(thread_id_);
}

void WorkerThread::Stop() {
  if (!stoppable_ || !MayStopFromHere())
    return;
  StopAndJoin();
}

bool WorkerThread::StopWithin(int64_t max_wait_ms) {
  if (!stoppable_ || !MayStopFromHere())
    return false;
  queue_->Close();
  const bool ended = ended_->TimedWait(max_wait_ms);
  std::lock_guard<std::mutex> lock(join_mutex_);
  // Another call has already joined or detached the thread.
  if (!thread_.joinable())
    return ended;
  if (ended) {
    thread_.join();
  } else {
    // It keeps its queue and runner alive by itself.
    thread_.detach();
  }
  return ended;
}

bool WorkerThread::MayStopFromHere() const {
  if (PlatformThread::CurrentId() != thread_id_)
    return true;
  g_warning("CefThread::Stop() called on the thread itself; ignored");
  return false;
}

void WorkerThread::StopAndJoin() {
  queue_->Close();
  // Held during the join, so a second caller waits here and then finds nothing left to join.
  std::lock_guard<std::mutex> lock(join_mutex_);
  if (thread_.joinable())
    thread_.join();
}

bool WorkerThread::IsRunning() {
  // Turns false as soon as the queue is closed, even while tasks already due are still running.
  return !queue_->closed();
}
