/*
 * Parks server threads in Answer until a test calls Release, with one mutex and one condition
 * variable for both arrivals and release.
 */
#include "tests/support/held_endpoint.h"

#include <chrono>

namespace test_support {
namespace {

constexpr std::chrono::seconds kHangGuard(30);

}  // namespace

FakeResponse HeldEndpoint::Answer() {
  std::unique_lock<std::mutex> lock(mutex_);
  ++arrived_;
  // Must be notify_all: held requests and WaitForArrival sleep on the same variable with different
  // conditions.
  changed_.notify_all();
  changed_.wait_for(lock, kHangGuard, [this] { return released_; });
  return {200, "ok"};
}

int HeldEndpoint::arrivals() {
  std::lock_guard<std::mutex> lock(mutex_);
  return arrived_;
}

bool HeldEndpoint::WaitForArrival() {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, kHangGuard, [this] { return arrived_ > 0; });
}

void HeldEndpoint::Release() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Never reset, so later requests pass without waiting.
  released_ = true;
  changed_.notify_all();
}

}  // namespace test_support
