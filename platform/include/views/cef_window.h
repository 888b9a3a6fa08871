// A top-level window: a GtkWindow whose content is this panel's children.
//
// A window keeps itself alive from creation until it is destroyed (closed),
// whoever else holds it. After that it is no longer valid and every call
// does nothing.
//
// Threading: UI thread only.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_WINDOW_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_WINDOW_H_

#include <vector>

#include "include/cef_image.h"
#include "include/cef_types_geometry.h"
#include "include/views/cef_display.h"
#include "include/views/cef_panel.h"
#include "include/views/cef_window_delegate.h"

class CefWindow : public CefPanel {
 public:
  // |delegate| may be null. OnWindowCreated runs before this returns.
  static CefRefPtr<CefWindow> CreateTopLevelWindow(
      CefRefPtr<CefWindowDelegate> delegate);

  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Centred on the display nearest to the window.
  virtual void CenterWindow(const CefSize& size) = 0;
  // Asks CanClose first; see cef_window_delegate.h for the order.
  virtual void Close() = 0;
  virtual bool IsClosed() = 0;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
  virtual bool IsActive() = 0;
  virtual void BringToTop() = 0;
  virtual void SetAlwaysOnTop(bool on_top) = 0;
  virtual bool IsAlwaysOnTop() = 0;
  virtual void Maximize() = 0;
  virtual void Minimize() = 0;
  virtual void Restore() = 0;
  virtual void SetFullscreen(bool fullscreen) = 0;
  virtual bool IsMaximized() = 0;
  virtual bool IsMinimized() = 0;
  // While a change is on its way, the state asked for.
  virtual bool IsFullscreen() = 0;
  virtual void SetTitle(const CefString& title) = 0;
  virtual CefString GetTitle() = 0;
  virtual void SetWindowIcon(CefRefPtr<CefImage> image) = 0;
  virtual CefRefPtr<CefImage> GetWindowIcon() = 0;
  // The icon the desktop shows for the application (task bar, switcher).
  virtual void SetWindowAppIcon(CefRefPtr<CefImage> image) = 0;
  virtual CefRefPtr<CefImage> GetWindowAppIcon() = 0;
  virtual CefRefPtr<CefDisplay> GetDisplay() = 0;
  virtual CefRect GetClientAreaBoundsInScreen() = 0;
  // Replaces the regions; see CefDraggableRegion. Coordinates are the
  // window's.
  virtual void SetDraggableRegions(
      const std::vector<CefDraggableRegion>& regions) = 0;
  // The GtkWindow* (not an X11 id); null once destroyed.
  virtual void* GetWindowHandle() = 0;
  // Asks CanResize, CanMaximize and CanMinimize again and applies them.
  virtual void UpdateResize() = 0;
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_WINDOW_H_
