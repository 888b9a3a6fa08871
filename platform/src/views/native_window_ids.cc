/*
 * Keeps a mutex-guarded map from widget pointers to X11 window ids. A tracker enters its view and
 * the top-level window when the view is realized and takes them out when it is unrealized, while
 * lookups read the map alone and make no GTK or X11 call.
 */
#include "src/views/native_window_ids.h"

#include <gdk/gdkx.h>

#include <map>
#include <mutex>

#include "include/base/thread_checks.h"

namespace platform {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<void*, uint64_t> ids;
};

// Built on first use; the language makes that safe when two threads arrive together.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

uint64_t XidOf(GtkWidget* toplevel) {
  GdkWindow* window = gtk_widget_get_window(toplevel);
  // 0 before the window exists and on backends other than X11; Note then records nothing.
  if (!window || !GDK_IS_X11_WINDOW(window))
    return 0;
  return static_cast<uint64_t>(gdk_x11_window_get_xid(window));
}

}  // namespace

NativeWindowIds::NativeWindowIds(GtkWidget* view)
    : view_(view),
      realize_(
          GSignalConnection::Connect(view,
                                     "realize",
                                     G_CALLBACK(&NativeWindowIds::OnRealize),
                                     this)),
      unrealize_(
          GSignalConnection::Connect(view,
                                     "unrealize",
                                     G_CALLBACK(&NativeWindowIds::OnUnrealize),
                                     this)) {
  REQUIRE_UI_THREAD();
  // A view realized earlier has already sent its signal, so it is noted here.
  if (gtk_widget_get_realized(view_))
    Note();
}

NativeWindowIds::~NativeWindowIds() {
  REQUIRE_UI_THREAD();
  Forget();
}

// static
uint64_t NativeWindowIds::Find(void* handle) {
  if (!handle)
    return 0;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const auto found = registry.ids.find(handle);
  return found == registry.ids.end() ? 0 : found->second;
}

// static
void NativeWindowIds::OnRealize(GtkWidget*, gpointer self) {
  static_cast<NativeWindowIds*>(self)->Note();
}

// static
void NativeWindowIds::OnUnrealize(GtkWidget*, gpointer self) {
  static_cast<NativeWindowIds*>(self)->Forget();
}

void NativeWindowIds::Note() {
  // Drops a former top-level window's entry. Forget locks the mutex itself, so it must run before
  // the lock below: std::mutex is not recursive.
  Forget();
  // Parents are realized before their children: the window is there.
  GtkWidget* toplevel = gtk_widget_get_toplevel(view_);
  // For a view outside any window GTK returns the topmost ancestor, which need not be a window.
  if (!gtk_widget_is_toplevel(toplevel))
    return;
  const uint64_t id = XidOf(toplevel);
  if (!id)
    return;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  toplevel_ = toplevel;
  registry.ids[view_] = id;
  registry.ids[toplevel_] = id;
}

void NativeWindowIds::Forget() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.ids.erase(view_);
  if (toplevel_)
    registry.ids.erase(toplevel_);
  toplevel_ = nullptr;
}

}  // namespace platform
