// Keeping the display and the machine awake during a class: the session's
// idle and suspend inhibitor (include/cef_sleep_inhibitor.h), held until
// released here or until the process ends.
//
// Threading: any thread but the UI thread (each call waits on the session
// bus, a few seconds at most).
#ifndef UTIL_KEEP_AWAKE_H_
#define UTIL_KEEP_AWAKE_H_

namespace tavri_util {

// The reason the session shows for the inhibitor.
inline constexpr char kKeepAwakeReason[] =
    "Chrome Remote Desktop connection active";

// |enable|: holds the inhibitor (one already held is kept); the result says
// whether it is held. Otherwise releases it, if held, and returns true.
bool DisableSleep(bool enable);

}  // namespace tavri_util

#endif  // UTIL_KEEP_AWAKE_H_
