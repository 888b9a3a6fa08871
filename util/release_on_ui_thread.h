// Lets go of an engine object (a browser, or a service holding one) on the
// UI thread, where the engine's objects live, whatever thread drops it.
//
// Threading: any thread.
#ifndef UTIL_RELEASE_ON_UI_THREAD_H_
#define UTIL_RELEASE_ON_UI_THREAD_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"

namespace tavri_util {

// On the UI thread |object|'s reference simply goes with the argument;
// elsewhere it goes with a task posted there.
void ReleaseOnUiThread(CefRefPtr<CefBaseRefCounted> object);

}  // namespace tavri_util

#endif  // UTIL_RELEASE_ON_UI_THREAD_H_
