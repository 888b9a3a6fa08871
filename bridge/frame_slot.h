// The frame a function's later results go to, stored by the function on
// the task thread and read where the results arrive (the device probe's
// thread, the UI thread).
//
// Threading: any thread.
#ifndef BRIDGE_FRAME_SLOT_H_
#define BRIDGE_FRAME_SLOT_H_

#include <mutex>

#include "include/cef_frame.h"

namespace client::browser::tavri {

class FrameSlot {
 public:
  FrameSlot() = default;
  FrameSlot(const FrameSlot&) = delete;
  FrameSlot& operator=(const FrameSlot&) = delete;

  // Replaces the stored frame.
  void Set(CefRefPtr<CefFrame> frame);
  // The stored frame; null before the first Set.
  CefRefPtr<CefFrame> Get() const;

 private:
  mutable std::mutex lock_;
  CefRefPtr<CefFrame> frame_;
};

}  // namespace client::browser::tavri

#endif  // BRIDGE_FRAME_SLOT_H_
