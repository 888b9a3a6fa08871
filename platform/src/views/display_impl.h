// CefDisplay over a GdkMonitor. Identifiers are handed out per monitor
// object on first sight and stay with it while it exists.
//
// Threading: UI thread only.
#ifndef PLATFORM_SRC_VIEWS_DISPLAY_IMPL_H_
#define PLATFORM_SRC_VIEWS_DISPLAY_IMPL_H_

#include <gtk/gtk.h>

#include "src/glib/g_ref_ptr.h"
#include "include/views/cef_display.h"

namespace platform::views {

class DisplayImpl : public CefDisplay {
 public:
  explicit DisplayImpl(GdkMonitor* monitor);
  DisplayImpl(const DisplayImpl&) = delete;
  DisplayImpl& operator=(const DisplayImpl&) = delete;

  // The display of |window| (the primary one while it is not realized).
  static CefRefPtr<CefDisplay> ForWindow(GtkWindow* window);

  int64_t GetID() override;
  float GetDeviceScaleFactor() override;
  CefRect GetBounds() override;
  CefRect GetWorkArea() override;
  int GetRotation() override;
  CefString GetLabel() override;

 private:
  ~DisplayImpl() override = default;

  GRefPtr<GdkMonitor> monitor_;

  IMPLEMENT_REFCOUNTING(DisplayImpl);
};

}  // namespace platform::views

#endif  // PLATFORM_SRC_VIEWS_DISPLAY_IMPL_H_
