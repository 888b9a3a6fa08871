#include "src/app/session_bus_probe.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// How long a cancelled handshake may take to notice the cancellation.
constexpr std::chrono::milliseconds kCancelGrace(500);

struct ProbeState {
  std::mutex mutex;
  std::condition_variable done_event;
  bool done = false;
  // Set when the caller stopped waiting; the worker then drops its result.
  bool abandoned = false;
  GDBusConnection* connection = nullptr;
};

void Probe(std::shared_ptr<ProbeState> state,
           GRefPtr<GCancellable> cancellable) {
  GDBusConnection* connection =
      g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable.get(), nullptr);
  std::lock_guard<std::mutex> lock(state->mutex);
  if (state->abandoned) {
    if (connection)
      g_object_unref(connection);
    return;
  }
  state->connection = connection;
  state->done = true;
  state->done_event.notify_all();
}

}  // namespace

GRefPtr<GDBusConnection> ConnectSessionBus(std::chrono::milliseconds deadline) {
  auto state = std::make_shared<ProbeState>();
  GRefPtr<GCancellable> cancellable =
      GRefPtr<GCancellable>::Adopt(g_cancellable_new());
  std::thread worker(&Probe, state, cancellable);
  std::unique_lock<std::mutex> lock(state->mutex);
  auto finished = [&] { return state->done; };
  if (!state->done_event.wait_for(lock, deadline, finished)) {
    // Ends the handshake's blocking reads, so that GDBus forgets the
    // half-made connection instead of handing it to later users.
    g_cancellable_cancel(cancellable.get());
    if (!state->done_event.wait_for(lock, kCancelGrace, finished)) {
      // Stuck where cancellation does not reach: leave it behind.
      state->abandoned = true;
      lock.unlock();
      worker.detach();
      return nullptr;
    }
  }
  lock.unlock();
  worker.join();
  return GRefPtr<GDBusConnection>::Adopt(state->connection);
}

}  // namespace platform
