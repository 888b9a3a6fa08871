#include "context/quit_rendezvous.h"

#include "include/base/thread_checks.h"

namespace client {

std::mutex quit_mutex;
std::unique_ptr<std::condition_variable> quit_event;
std::atomic<bool> quit_flag{false};

void EnsureQuitEvent() {
  REQUIRE_UI_THREAD();
  std::lock_guard<std::mutex> lock(quit_mutex);
  if (!quit_event)
    quit_event = std::make_unique<std::condition_variable>();
}

void SignalQuit() {
  quit_flag.store(true);
  // The event is notified under the mutex because the entry destroys it
  // after its wait; a handler that dies on another thread at that moment
  // must not touch a destroyed event. The entry releases the mutex while it
  // waits, so this never blocks for long.
  std::lock_guard<std::mutex> lock(quit_mutex);
  if (quit_event)
    quit_event->notify_all();
}

bool WaitForQuit(std::chrono::milliseconds timeout) {
  REQUIRE_UI_THREAD();
  std::unique_lock<std::mutex> lock(quit_mutex);
  if (!quit_event)
    return quit_flag.load();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const bool seen =
      quit_event->wait_until(lock, deadline, [] { return quit_flag.load(); });
  quit_event.reset();
  return seen;
}

}  // namespace client
