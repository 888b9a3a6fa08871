/*
 * Drives PulseAudio's asynchronous client API from one thread. Connect and Finish both wait
 * through RunUntil, which turns the loop in short slices and checks the stop and the connection
 * between them.
 */
#include "helpers/device_probe/pulse_session.h"

#include "helpers/device_probe/device_probe_interface.h"

namespace device_probe {
namespace {

constexpr char kClientName[] = "Solvenda device check";

// A context still connecting or authorizing is good but not ready, so the wait goes on; a failed
// or terminated one ends it.
bool Settled(pa_context_state_t state) {
  return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

}  // namespace

// static
std::unique_ptr<PulseSession> PulseSession::Connect(const CheckStop& stop) {
  std::unique_ptr<PulseSession> session(new PulseSession());
  if (!session->context_)
    return nullptr;
  // No autospawn: a check must not leave a sound server behind.
  if (pa_context_connect(session->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN,
                         nullptr) < 0) {
    return nullptr;
  }
  pa_context* context = session->context_;
  const bool settled = session->RunUntil(
      [context] { return Settled(pa_context_get_state(context)); },
      stop.Within(kConnectLimitMs));
  // Settled holds for a failed context too, so the state decides here.
  if (!settled || pa_context_get_state(context) != PA_CONTEXT_READY)
    return nullptr;
  return session;
}

PulseSession::PulseSession() {
  loop_ = pa_mainloop_new();
  if (loop_)
    context_ = pa_context_new(pa_mainloop_get_api(loop_), kClientName);
}

PulseSession::~PulseSession() {
  if (context_) {
    // The context uses the loop's API, so it goes before the loop.
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  if (loop_)
    pa_mainloop_free(loop_);
}

bool PulseSession::RunUntil(const std::function<bool()>& done,
                            const CheckStop& stop) {
  // The condition is tested before the stop, so a result already in hand counts even at the
  // deadline.
  while (!done()) {
    if (stop.Due())
      return false;
    // A context that broke settles nothing any more.
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)))
      return false;
    // The loop's timeout is in microseconds.
    if (pa_mainloop_prepare(loop_, stop.SliceMs() * 1000) < 0 ||
        pa_mainloop_poll(loop_) < 0 || pa_mainloop_dispatch(loop_) < 0) {
      return false;
    }
  }
  return true;
}

bool PulseSession::Finish(pa_operation* operation, const CheckStop& stop) {
  if (!operation)
    return false;
  const bool finished = RunUntil(
      [operation] {
        return pa_operation_get_state(operation) != PA_OPERATION_RUNNING;
      },
      stop);
  // Dropping the reference alone would not stop the operation; cancelling keeps its callback from
  // running later on data the caller has released.
  if (!finished)
    pa_operation_cancel(operation);
  pa_operation_unref(operation);
  return finished;
}

}  // namespace device_probe
