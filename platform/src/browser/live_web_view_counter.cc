#include "src/browser/live_web_view_counter.h"

#include <atomic>

#include "include/cef_testing.h"

namespace platform {

namespace {

std::atomic<int> g_live_views{0};

// Not a weak reference: those fire at dispose, which gtk_widget_destroy
// runs while references may remain. Object data is released only when the
// object is finalized.
constexpr char kMarkerKey[] = "solvenda-live-web-view";

}  // namespace

// static
void LiveWebViewCounter::Track(WebKitWebView* view) {
  if (!view)
    return;
  ++g_live_views;
  g_object_set_data_full(G_OBJECT(view), kMarkerKey, &g_live_views,
                         &LiveWebViewCounter::OnFinalized);
}

// static
int LiveWebViewCounter::Count() {
  return g_live_views.load();
}

// static
void LiveWebViewCounter::OnFinalized(gpointer) {
  --g_live_views;
}

}  // namespace platform

int CefLiveWebViewCountForTesting() {
  return platform::LiveWebViewCounter::Count();
}
