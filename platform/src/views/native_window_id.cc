// CefGetNativeWindowId of include/cef_native_window.h.
#include "include/cef_native_window.h"
#include "src/views/native_window_ids.h"

// The registry's lock lets any thread call this; unknown handles give 0.
uint64_t CefGetNativeWindowId(void* handle) {
  return platform::NativeWindowIds::Find(handle);
}
