/*
 * Keeps one lazily started CefThread per slot, indexed by thread id, with a single mutex over the
 * slots. Runner() fills an empty slot, while Existing() leaves it empty. Shutdown() sets a flag
 * that ends thread creation, then stops the threads through a copy of the array.
 */
#include "src/task/platform_threads.h"

#include <utility>

PlatformThreads::PlatformThreads() = default;
PlatformThreads::~PlatformThreads() = default;

// static
PlatformThreads& PlatformThreads::Get() {
  static PlatformThreads* const instance = new PlatformThreads();
  return *instance;
}

// static
bool PlatformThreads::HasSlot(CefThreadId thread_id) {
  // Doubles as the bounds check for threads_, whose size is TID_RENDERER: that id itself would
  // index one past the end.
  return thread_id > TID_UI && thread_id < TID_RENDERER;
}

// static
const char* PlatformThreads::ThreadName(CefThreadId thread_id) {
  switch (thread_id) {
    case TID_FILE_BACKGROUND:
      return "CefFile";
    case TID_FILE_USER_VISIBLE:
      return "CefFileVisible";
    case TID_FILE_USER_BLOCKING:
      return "CefFileBlocking";
    case TID_PROCESS_LAUNCHER:
      return "CefLauncher";
    case TID_IO:
      return "CefIO";
    case TID_UI:
    case TID_RENDERER:
      break;
  }
  return "Cef";
}

CefRefPtr<CefTaskRunner> PlatformThreads::Runner(CefThreadId thread_id) {
  if (!HasSlot(thread_id))
    return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  CefRefPtr<CefThread>& thread = threads_[thread_id];
  // After Shutdown() an empty slot stays empty and gives null, while a stopped thread still gives
  // its runner.
  if (!thread && !shut_down_)
    thread = CefThread::CreateThread(ThreadName(thread_id));
  return thread ? thread->GetTaskRunner() : nullptr;
}

CefRefPtr<CefTaskRunner> PlatformThreads::Existing(CefThreadId thread_id) {
  if (!HasSlot(thread_id))
    return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  const CefRefPtr<CefThread>& thread = threads_[thread_id];
  return thread ? thread->GetTaskRunner() : nullptr;
}

void PlatformThreads::Shutdown() {
  std::array<CefRefPtr<CefThread>, kSlots> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    shut_down_ = true;
    // Copied, not moved, so that lookups made by the last tasks still find their threads.
    threads = threads_;
  }
  // Joined outside the lock: their last tasks may still look up runners.
  for (CefRefPtr<CefThread>& thread : threads) {
    if (thread)
      thread->Stop();
  }
}
