// Results that a callback delivers on another thread, for a test to wait
// on: each Add() is kept in order.
//
// Threading: Add() from any thread; the rest on the test's thread.
#ifndef TESTS_SUPPORT_THREAD_RESULT_H_
#define TESTS_SUPPORT_THREAD_RESULT_H_

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace test_support {

template <typename T>
class ThreadResults {
 public:
  void Add(T value) {
    // Notified under the lock: a waiter that sees the value may destroy
    // this object at once, so the notification must be over by then.
    std::lock_guard<std::mutex> lock(mutex_);
    values_.push_back(std::move(value));
    arrived_.notify_all();
  }

  // The first result once there is one; nullopt after |timeout_ms|.
  std::optional<T> Wait(int timeout_ms = 30000) const {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!arrived_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                           [this] { return !values_.empty(); })) {
      return std::nullopt;
    }
    return values_.front();
  }

  // Whether |count| results have come within |timeout_ms|.
  bool WaitForCount(size_t count, int timeout_ms = 60000) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [&] { return values_.size() >= count; });
  }

  std::vector<T> values() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::vector<T> values_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_THREAD_RESULT_H_
