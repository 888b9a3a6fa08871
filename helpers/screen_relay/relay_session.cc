/*
 * Records under a lock what is wanted, shown or closed and with which callback, and brings the
 * window in line with it on the main thread. Show and Close each store the wish and then have
 * Apply run there; Apply reads the state of that moment, so several calls may collapse into one
 * change. Area changes come back from the window through Report.
 */
#include "helpers/screen_relay/relay_session.h"

namespace screen_relay {

// static
RelaySession& RelaySession::Get() {
  static RelaySession* session = new RelaySession();
  return *session;
}

void RelaySession::Show(ScreenRelayPositionCallback callback, void* context) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    shown_ = true;
    callback_ = callback;
    context_ = context;
    callback_changed_ = true;
  }
  g_main_context_invoke(nullptr, &RelaySession::ApplyOnMain, this);
}

void RelaySession::Close() {
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    shown_ = false;
    callback_ = nullptr;
    context_ = nullptr;
  }
  g_main_context_invoke(nullptr, &RelaySession::ApplyOnMain, this);
}

// static
gboolean RelaySession::ApplyOnMain(gpointer self) {
  static_cast<RelaySession*>(self)->Apply();
  return G_SOURCE_REMOVE;
}

void RelaySession::Apply() {
  bool shown = false;
  bool tell_again = false;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    shown = shown_;
    tell_again = callback_changed_;
    callback_changed_ = false;
  }
  if (!shown) {
    window_.reset();
    return;
  }
  if (!window_) {
    // Its first area comes once the window is on screen.
    window_ = std::make_unique<RelayWindow>(
        [this](const SharedArea& area) { Report(area); });
    return;
  }
  // A new callback hears where the window already is.
  if (tell_again) {
    if (std::optional<SharedArea> area = window_->area())
      Report(*area);
  }
}

void RelaySession::Report(const SharedArea& area) {
  // The lock stays held during the callback, so a Close on another thread returns only after a
  // call in progress has ended.
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!callback_)
    return;
  callback_(static_cast<float>(area.x), static_cast<float>(area.y),
            static_cast<float>(area.width), static_cast<float>(area.height),
            area.screen, context_);
}

}  // namespace screen_relay
