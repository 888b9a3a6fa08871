// The tasks waiting on one runner, in the order they are to run: by due time
// and, for equal due times, by posting order. Tasks without delay are due when
// posted, so among themselves they keep posting order.
//
// Threading: none of its own; the owning queue guards it with its mutex.
#ifndef PLATFORM_SRC_TASK_PENDING_TASK_QUEUE_H_
#define PLATFORM_SRC_TASK_PENDING_TASK_QUEUE_H_

#include <chrono>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

#include "include/cef_ref_ptr.h"
#include "include/cef_task.h"

class PendingTaskQueue {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr uint64_t kNoSequenceLimit =
      std::numeric_limits<uint64_t>::max();

  PendingTaskQueue();
  PendingTaskQueue(const PendingTaskQueue&) = delete;
  PendingTaskQueue& operator=(const PendingTaskQueue&) = delete;
  ~PendingTaskQueue();

  // |now| must come from the same lock scope as the push, so that due times
  // never go backwards against the posting order.
  void Push(CefRefPtr<CefTask> task, Clock::time_point now, int64_t delay_ms);

  // The next task due at |now| among those posted before sequence number
  // |sequence_limit|, or null.
  CefRefPtr<CefTask> PopDue(Clock::time_point now,
                            uint64_t sequence_limit = kNoSequenceLimit);
  std::optional<Clock::time_point> NextDueTime() const;
  // The sequence number the next pushed task will get.
  uint64_t next_sequence() const { return next_sequence_; }
  bool empty() const { return immediate_.empty() && delayed_.empty(); }

  // Removes the tasks not yet due at |now| and hands them to the caller, who
  // releases them outside any lock.
  std::vector<CefRefPtr<CefTask>> TakeNotDue(Clock::time_point now);

 private:
  struct Entry {
    CefRefPtr<CefTask> task;
    Clock::time_point due;
    uint64_t sequence = 0;
  };
  // Orders the delayed heap so that its front is the earliest (due, sequence).
  static bool RunsLater(const Entry& a, const Entry& b);

  const Entry* Front() const;
  CefRefPtr<CefTask> PopFront();

  std::deque<Entry> immediate_;
  std::vector<Entry> delayed_;  // a heap under RunsLater
  uint64_t next_sequence_ = 0;
};

#endif  // PLATFORM_SRC_TASK_PENDING_TASK_QUEUE_H_
