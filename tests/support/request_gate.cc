/*
 * Makes route handlers block on a condition variable until a permit or the open gate releases
 * them. Counters and permits sit in one state under one mutex; each handler shares ownership of
 * it, so a handler may still finish after the gate is gone.
 */
#include "tests/support/request_gate.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace test_support {

RequestGate::RequestGate() = default;

RequestGate::~RequestGate() {
  Open();
}

FakeHttpServer::Handler RequestGate::Hold(FakeHttpServer::Handler respond) {
  return [state = state_, respond](const RecordedRequest& request) {
    {
      std::unique_lock<std::mutex> lock(state->mutex);
      ++state->arrived;
      ++state->waiting;
      state->max_waiting = std::max(state->max_waiting, state->waiting);
      // Wakes WaitForWaiting(), which shares this variable with the held requests; notify_one
      // could wake the wrong kind of waiter.
      state->changed.notify_all();
      state->changed.wait(lock,
                          [&] { return state->open || state->permits > 0; });
      // With 10 requests held, Let(1) wakes them all: one takes the permit and waiting falls to 9,
      // the rest find permits at 0 and sleep again. An open gate uses up no permits.
      if (!state->open)
        --state->permits;
      --state->waiting;
      state->changed.notify_all();
    }
    // Runs outside the lock, so a slow answer does not hold up other requests or the getters.
    return respond(request);
  };
}

FakeHttpServer::Handler RequestGate::Hold(FakeResponse response) {
  return Hold([response](const RecordedRequest&) { return response; });
}

void RequestGate::Let(int count) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Permits add up and stay when nobody waits: Let(2) in advance passes the next two requests.
  state_->permits += count;
  state_->changed.notify_all();
}

void RequestGate::Open() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->open = true;
  state_->changed.notify_all();
}

int RequestGate::arrived() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->arrived;
}

int RequestGate::waiting() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->waiting;
}

int RequestGate::max_waiting() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->max_waiting;
}

bool RequestGate::WaitForWaiting(int count, int timeout_ms) const {
  std::unique_lock<std::mutex> lock(state_->mutex);
  return state_->changed.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                  [&] { return state_->waiting >= count; });
}

}  // namespace test_support
