// The X11 ids of the top-level windows that hold the browsers' views,
// noted as each view is realized and dropped as it goes, so that
// CefGetNativeWindowId answers on any thread without asking the window
// system there. A view and its top-level window are both known by the id.
//
// Threading: a tracker is made, realized and destroyed on the UI thread;
// Find may be called from any thread.
#ifndef PLATFORM_SRC_VIEWS_NATIVE_WINDOW_IDS_H_
#define PLATFORM_SRC_VIEWS_NATIVE_WINDOW_IDS_H_

#include <gtk/gtk.h>

#include <cstdint>

#include "src/glib/g_signal_connection.h"

namespace platform {

class NativeWindowIds {
 public:
  // Watches |view|, a browser's web view, until the tracker goes.
  explicit NativeWindowIds(GtkWidget* view);
  NativeWindowIds(const NativeWindowIds&) = delete;
  NativeWindowIds& operator=(const NativeWindowIds&) = delete;
  ~NativeWindowIds();

  // The id noted for |handle| (a view or its top-level window); 0 for
  // anything else. Handles are only compared, never followed.
  static uint64_t Find(void* handle);

 private:
  static void OnRealize(GtkWidget* view, gpointer self);
  static void OnUnrealize(GtkWidget* view, gpointer self);
  void Note();
  void Forget();

  GtkWidget* const view_;
  // The top-level window noted with the view; null when none is noted.
  void* toplevel_ = nullptr;
  GSignalConnection realize_;
  GSignalConnection unrealize_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_VIEWS_NATIVE_WINDOW_IDS_H_
