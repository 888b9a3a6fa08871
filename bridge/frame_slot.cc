#include "bridge/frame_slot.h"

#include <utility>

namespace client::browser::tavri {

void FrameSlot::Set(CefRefPtr<CefFrame> frame) {
  CefRefPtr<CefFrame> previous;
  std::lock_guard<std::mutex> guard(lock_);
  // The earlier frame is let go after the lock.
  previous = std::exchange(frame_, std::move(frame));
}

CefRefPtr<CefFrame> FrameSlot::Get() const {
  std::lock_guard<std::mutex> guard(lock_);
  return frame_;
}

}  // namespace client::browser::tavri
