/*
 * A worker thread waits on a condition variable; whichever takes the mutex first, Stop or the
 * expired wait, decides whether the action runs.
 */
#include "src/app/expiry_watch.h"

#include <utility>

namespace platform {

// The thread starts last, since thread_ is declared after the state Watch uses.
ExpiryWatch::ExpiryWatch(std::chrono::milliseconds deadline,
                         std::function<void()> on_expiry)
    : on_expiry_(std::move(on_expiry)),
      thread_(&ExpiryWatch::Watch, this, deadline) {}

ExpiryWatch::~ExpiryWatch() {
  Stop();
}

void ExpiryWatch::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  stop_event_.notify_all();
  // Already joined when the destructor follows an explicit Stop.
  if (thread_.joinable())
    thread_.join();
}

bool ExpiryWatch::expired() {
  std::lock_guard<std::mutex> lock(mutex_);
  return expired_;
}

void ExpiryWatch::Watch(std::chrono::milliseconds deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate also catches a stop made before this wait began.
  if (stop_event_.wait_for(lock, deadline, [this] { return stopped_; }))
    return;
  expired_ = true;
  // Released so expired() need not wait for the action.
  lock.unlock();
  on_expiry_();
}

}  // namespace platform
