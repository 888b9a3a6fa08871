/*
 * Feeds a mutex-guarded task queue into a GLib main context through a custom GSource. Post() adds
 * a task and wakes the context; Prepare and Check both ask TimeoutMs() whether a task is due, and
 * Dispatch runs the due ones. The mutex is released before a task executes, so a task can itself
 * post.
 */
#include "src/task/ui_task_queue.h"

#include <chrono>
#include <climits>
#include <utility>

// GLib allocates this struct and sees only its GSource part, so |base| must stay the first member
// for the casts to hold.
struct UiTaskQueue::Source {
  GSource base;
  UiTaskQueue* queue;
};

GSourceFuncs UiTaskQueue::source_funcs_ = {&UiTaskQueue::Prepare,
                                           &UiTaskQueue::Check,
                                           &UiTaskQueue::Dispatch,
                                           nullptr,
                                           nullptr,
                                           nullptr};

// static
UiTaskQueue& UiTaskQueue::Get() {
  static UiTaskQueue* const instance = new UiTaskQueue();
  return *instance;
}

UiTaskQueue::UiTaskQueue() : context_(g_main_context_default()) {
  source_.reset(g_source_new(&source_funcs_, sizeof(Source)));
  reinterpret_cast<Source*>(source_.get())->queue = this;
  g_source_set_name(source_.get(), "CefUiTasks");
  g_source_set_can_recurse(source_.get(), TRUE);
  g_source_attach(source_.get(), context_);
}

UiTaskQueue::~UiTaskQueue() = default;

bool UiTaskQueue::Post(CefRefPtr<CefTask> task, int64_t delay_ms) {
  if (!task)
    return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.Push(std::move(task), PendingTaskQueue::Clock::now(), delay_ms);
  }
  // Makes a context blocked in poll() prepare again and see the task.
  g_main_context_wakeup(context_);
  return true;
}

int UiTaskQueue::TimeoutMs() {
  std::lock_guard<std::mutex> lock(mutex_);
  auto next_due = pending_.NextDueTime();
  if (!next_due)
    return -1;
  auto left = *next_due - PendingTaskQueue::Clock::now();
  if (left <= left.zero())
    return 0;
  // Rounded up: waking before the due time would only spin once more.
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  // A capped wait only wakes the context early; the timeout is then computed afresh.
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

void UiTaskQueue::RunDueTasks() {
  const auto now = PendingTaskQueue::Clock::now();
  uint64_t sequence_limit;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Tasks posted during this run get this number or a higher one. With a limit of 5, tasks 0 to
    // 4 may run, and a task posted by one of them gets 5 and waits for the next dispatch.
    sequence_limit = pending_.next_sequence();
  }
  for (;;) {
    CefRefPtr<CefTask> task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Taken one at a time, since a nested loop inside Execute() may pop from the same queue.
      task = pending_.PopDue(now, sequence_limit);
    }
    if (!task)
      return;
    task->Execute();
  }
}

// static
gboolean UiTaskQueue::Prepare(GSource* source, gint* timeout_ms) {
  int timeout = reinterpret_cast<Source*>(source)->queue->TimeoutMs();
  *timeout_ms = timeout;
  return timeout == 0;
}

// static
gboolean UiTaskQueue::Check(GSource* source) {
  // Asked again after the poll, as a task may have been posted or become due meanwhile.
  return reinterpret_cast<Source*>(source)->queue->TimeoutMs() == 0;
}

// static
gboolean UiTaskQueue::Dispatch(GSource* source, GSourceFunc, gpointer) {
  reinterpret_cast<Source*>(source)->queue->RunDueTasks();
  // Keeps the source attached; removing it would end the running of UI tasks.
  return G_SOURCE_CONTINUE;
}
