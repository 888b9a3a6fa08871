// The one relay window of the process and the callback that hears of it.
// The exported functions (screen_relay.h) say what is wanted, from any
// thread; the window follows on the main thread, in the order of the calls.
//
// Threading: Show and Close on any thread; the window and the reports on
// the main thread (the default GLib main context's).
#ifndef HELPERS_SCREEN_RELAY_RELAY_SESSION_H_
#define HELPERS_SCREEN_RELAY_RELAY_SESSION_H_

#include <memory>
#include <mutex>

#include "helpers/screen_relay/relay_window.h"
#include "helpers/screen_relay/screen_relay.h"

namespace screen_relay {

class RelaySession {
 public:
  // The process's session; never destroyed, since the main context may
  // still hold its tasks when the process ends.
  static RelaySession& Get();

  RelaySession(const RelaySession&) = delete;
  RelaySession& operator=(const RelaySession&) = delete;

  void Show(ScreenRelayPositionCallback callback, void* context);
  void Close();

 private:
  RelaySession() = default;

  // Main thread.
  static gboolean ApplyOnMain(gpointer self);
  void Apply();
  void Report(const SharedArea& area);

  // Guards the wish and the callback. Recursive, so that a callback may
  // close the window or show it again from the main thread.
  std::recursive_mutex lock_;
  bool shown_ = false;
  ScreenRelayPositionCallback callback_ = nullptr;
  void* context_ = nullptr;
  // Whether the callback changed since the last report.
  bool callback_changed_ = false;

  // Main thread.
  std::unique_ptr<RelayWindow> window_;
};

}  // namespace screen_relay

#endif  // HELPERS_SCREEN_RELAY_RELAY_SESSION_H_
