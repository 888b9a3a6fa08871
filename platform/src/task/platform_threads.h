// The layer's own named worker threads: TID_IO, the TID_FILE* threads and
// TID_PROCESS_LAUNCHER. Each is a CefThread started on first use and kept
// until Shutdown(), which stops and joins them all; from then on no thread is
// started again and posts to the stopped ones fail.
//
// Threading: every method may be called from any thread; Shutdown() must not
// be called on one of these threads.
#ifndef PLATFORM_SRC_TASK_PLATFORM_THREADS_H_
#define PLATFORM_SRC_TASK_PLATFORM_THREADS_H_

#include <array>
#include <mutex>

#include "include/cef_task.h"
#include "include/cef_thread.h"

class PlatformThreads {
 public:
  PlatformThreads(const PlatformThreads&) = delete;
  PlatformThreads& operator=(const PlatformThreads&) = delete;

  // Never destroyed: threads still running at exit end with the process
  // instead of being joined from a static destructor.
  static PlatformThreads& Get();

  // The runner of |thread_id|, starting its thread on first use. Null for
  // ids that have no worker here (TID_UI, TID_RENDERER) and for threads never
  // started before Shutdown().
  CefRefPtr<CefTaskRunner> Runner(CefThreadId thread_id);
  // Like Runner() but never starts a thread.
  CefRefPtr<CefTaskRunner> Existing(CefThreadId thread_id);

  void Shutdown();

 private:
  PlatformThreads();
  ~PlatformThreads();

  static constexpr size_t kSlots = TID_RENDERER;
  static bool HasSlot(CefThreadId thread_id);
  static const char* ThreadName(CefThreadId thread_id);

  std::mutex mutex_;
  std::array<CefRefPtr<CefThread>, kSlots> threads_;
  bool shut_down_ = false;
};

#endif  // PLATFORM_SRC_TASK_PLATFORM_THREADS_H_
