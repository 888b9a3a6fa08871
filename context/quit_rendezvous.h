// The process-wide shutdown rendezvous between the client handlers and the
// process entry: after the main loop ends, the entry waits (up to one second)
// until a client handler has been destroyed.
//
// Threading: quit_event is created on the main thread by the first client
// handler (EnsureQuitEvent) and destroyed by the entry after its wait.
// quit_flag is written atomically by handler destructors (SignalQuit), which
// then notify quit_event; the entry reads it under quit_mutex.
#ifndef CONTEXT_QUIT_RENDEZVOUS_H_
#define CONTEXT_QUIT_RENDEZVOUS_H_

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace client {

extern std::mutex quit_mutex;
extern std::unique_ptr<std::condition_variable> quit_event;
extern std::atomic<bool> quit_flag;

// Creates quit_event unless it exists.
void EnsureQuitEvent();

// Sets quit_flag and wakes every waiter; a client handler's destructor calls
// it.
void SignalQuit();

// When quit_event exists: waits until quit_flag is set, at most |timeout|
// from the start of the wait on the steady clock, then destroys the event.
// Returns at once when there is no event. True when the flag was seen.
bool WaitForQuit(std::chrono::milliseconds timeout);

}  // namespace client

#endif  // CONTEXT_QUIT_RENDEZVOUS_H_
