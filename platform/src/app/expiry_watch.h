// Runs an action on a thread of its own once a deadline passes, unless the
// watch is stopped first: the way to bound a GLib call that offers no time
// limit of its own (the action cancels it or closes what it waits on).
//
// Threading: made, stopped and destroyed on one thread; the action runs on
// the watch's own thread, so it must be safe to call from there.
#ifndef PLATFORM_SRC_APP_EXPIRY_WATCH_H_
#define PLATFORM_SRC_APP_EXPIRY_WATCH_H_

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class ExpiryWatch {
 public:
  ExpiryWatch(std::chrono::milliseconds deadline,
              std::function<void()> on_expiry);
  // Stops the watch.
  ~ExpiryWatch();
  ExpiryWatch(const ExpiryWatch&) = delete;
  ExpiryWatch& operator=(const ExpiryWatch&) = delete;

  // Ends the watch; once it returns the action has either run to its end or
  // will never run.
  void Stop();
  // Whether the deadline passed and the action ran.
  bool expired();

 private:
  void Watch(std::chrono::milliseconds deadline);

  std::function<void()> on_expiry_;
  std::mutex mutex_;
  std::condition_variable stop_event_;
  bool stopped_ = false;
  bool expired_ = false;
  std::thread thread_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_APP_EXPIRY_WATCH_H_
