/*
 * Hands out posted tasks by due time, then by posting order. Undelayed tasks wait in a plain queue
 * and delayed ones in a heap; Front compares the two heads, and the other look-ups and removals of
 * single tasks rest on it. Nothing here locks, so callers must serialise access.
 */
#include "src/task/pending_task_queue.h"

#include <algorithm>
#include <utility>

PendingTaskQueue::PendingTaskQueue() = default;
PendingTaskQueue::~PendingTaskQueue() = default;

// static
bool PendingTaskQueue::RunsLater(const Entry& a, const Entry& b) {
  // The heap functions keep the greatest element in front, so ordering by "later" puts the
  // earliest entry there.
  if (a.due != b.due)
    return a.due > b.due;
  return a.sequence > b.sequence;
}

void PendingTaskQueue::Push(CefRefPtr<CefTask> task,
                            Clock::time_point now,
                            int64_t delay_ms) {
  Entry entry{std::move(task), now, next_sequence_++};
  // Appending keeps this queue sorted as long as |now| does not go backwards between calls.
  // Negative delays count as 0.
  if (delay_ms <= 0) {
    immediate_.push_back(std::move(entry));
    return;
  }
  entry.due += std::chrono::milliseconds(delay_ms);
  delayed_.push_back(std::move(entry));
  std::push_heap(delayed_.begin(), delayed_.end(), &RunsLater);
}

const PendingTaskQueue::Entry* PendingTaskQueue::Front() const {
  if (immediate_.empty())
    return delayed_.empty() ? nullptr : &delayed_.front();
  if (delayed_.empty())
    return &immediate_.front();
  const Entry& first = immediate_.front();
  const Entry& heap_top = delayed_.front();
  // A task posted at 0 ms with a 10 ms delay goes before an undelayed one posted at 15 ms.
  return RunsLater(first, heap_top) ? &heap_top : &first;
}

CefRefPtr<CefTask> PendingTaskQueue::PopFront() {
  CefRefPtr<CefTask> task;
  if (!immediate_.empty() && Front() == &immediate_.front()) {
    task = std::move(immediate_.front().task);
    immediate_.pop_front();
    return task;
  }
  // Needs a non-empty queue, which PopDue makes sure of. pop_heap moves the earliest entry to the
  // back, where it can be taken out.
  std::pop_heap(delayed_.begin(), delayed_.end(), &RunsLater);
  task = std::move(delayed_.back().task);
  delayed_.pop_back();
  return task;
}

CefRefPtr<CefTask> PendingTaskQueue::PopDue(Clock::time_point now,
                                            uint64_t sequence_limit) {
  const Entry* front = Front();
  // Entries numbered |sequence_limit| or higher are held back, so a caller can leave out tasks
  // posted after a chosen point. Only the front is examined.
  if (!front || front->due > now || front->sequence >= sequence_limit)
    return nullptr;
  return PopFront();
}

std::optional<PendingTaskQueue::Clock::time_point>
PendingTaskQueue::NextDueTime() const {
  const Entry* front = Front();
  if (!front)
    return std::nullopt;
  return front->due;
}

std::vector<CefRefPtr<CefTask>> PendingTaskQueue::TakeNotDue(
    Clock::time_point now) {
  std::vector<CefRefPtr<CefTask>> dropped;
  // Immediate tasks are due from the moment they were posted.
  auto not_due = std::partition(delayed_.begin(), delayed_.end(),
                                [now](const Entry& e) { return e.due <= now; });
  for (auto it = not_due; it != delayed_.end(); ++it)
    dropped.push_back(std::move(it->task));
  delayed_.erase(not_due, delayed_.end());
  // Partitioning and erasing break the heap order, which Push and PopFront rely on.
  std::make_heap(delayed_.begin(), delayed_.end(), &RunsLater);
  return dropped;
}
