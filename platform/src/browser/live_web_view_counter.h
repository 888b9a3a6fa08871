// Counts the WebKitWebViews the browser layer made that are not finalized
// yet, so that tests can see a view that outlives its browser's close.
//
// Threading: Track on the UI thread; Count from any thread. The count drops
// on whichever thread drops the view's last reference.
#ifndef PLATFORM_SRC_BROWSER_LIVE_WEB_VIEW_COUNTER_H_
#define PLATFORM_SRC_BROWSER_LIVE_WEB_VIEW_COUNTER_H_

#include <webkit2/webkit2.h>

namespace platform {

class LiveWebViewCounter {
 public:
  LiveWebViewCounter() = delete;

  // Counts |view| until it is finalized.
  static void Track(WebKitWebView* view);
  static int Count();

 private:
  static void OnFinalized(gpointer data);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_LIVE_WEB_VIEW_COUNTER_H_
