/*
 * Turns one switch into taking or releasing the engine's sleep inhibitor.
 */
#include "util/keep_awake.h"

#include "include/cef_sleep_inhibitor.h"

namespace tavri_util {

bool DisableSleep(bool enable) {
  if (!enable) {
    CefReleaseSleepInhibitor();
    return true;
  }
  return CefInhibitSleep(kKeepAwakeReason);
}

}  // namespace tavri_util
