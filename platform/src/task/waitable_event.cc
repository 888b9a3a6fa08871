#include "src/task/waitable_event.h"

#include <algorithm>
#include <chrono>

namespace {
// Longer waits are as good as forever and would overflow the deadline.
constexpr int64_t kMaxWaitMs = int64_t{1} << 40;
}  // namespace

// static
CefRefPtr<CefWaitableEvent> CefWaitableEvent::CreateWaitableEvent(
    bool automatic_reset,
    bool initially_signaled) {
  return new WaitableEvent(automatic_reset, initially_signaled);
}

WaitableEvent::WaitableEvent(bool automatic_reset, bool initially_signaled)
    : automatic_reset_(automatic_reset), signaled_(initially_signaled) {}

WaitableEvent::~WaitableEvent() = default;

void WaitableEvent::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  signaled_ = false;
}

void WaitableEvent::Signal() {
  // Notified under the lock: a released waiter may destroy the event as soon
  // as it returns, which must not happen while this call still uses it.
  std::lock_guard<std::mutex> lock(mutex_);
  signaled_ = true;
  // One signal of an automatic-reset event releases a single waiter; waking
  // more would only have them go back to sleep.
  if (automatic_reset_)
    signaled_cv_.notify_one();
  else
    signaled_cv_.notify_all();
}

bool WaitableEvent::IsSignaled() {
  std::lock_guard<std::mutex> lock(mutex_);
  bool was_signaled = signaled_;
  if (was_signaled)
    ConsumeLocked();
  return was_signaled;
}

void WaitableEvent::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  signaled_cv_.wait(lock, [this] { return signaled_; });
  ConsumeLocked();
}

bool WaitableEvent::TimedWait(int64_t max_ms) {
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::milliseconds(std::clamp<int64_t>(max_ms, 0, kMaxWaitMs));
  std::unique_lock<std::mutex> lock(mutex_);
  if (!signaled_cv_.wait_until(lock, deadline, [this] { return signaled_; }))
    return false;
  ConsumeLocked();
  return true;
}

void WaitableEvent::ConsumeLocked() {
  if (automatic_reset_)
    signaled_ = false;
}
