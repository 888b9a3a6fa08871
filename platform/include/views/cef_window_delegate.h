// The delegate of a top-level window: how it is made, what it may do, and
// what happened to it.
//
// Order of the calls for a new window: IsFrameless, GetInitialBounds (and
// GetPreferredSize when that is empty), GetInitialShowState, CanResize /
// CanMaximize / CanMinimize, GetMinimumSize / GetMaximumSize, then
// OnWindowCreated once the native window exists (before it is shown).
// Closing (by the user or Close()): CanClose; true leads to
// OnWindowClosing, the native window is destroyed and OnWindowDestroyed
// follows. A change of full screen is framed by
// OnWindowFullscreenTransition(window, false) and (window, true).
//
// Threading: callbacks run on the UI thread.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_WINDOW_DELEGATE_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_WINDOW_DELEGATE_H_

#include "include/cef_ref_ptr.h"
#include "include/cef_types_geometry.h"
#include "include/views/cef_panel_delegate.h"

class CefWindow;

enum cef_show_state_t {
  CEF_SHOW_STATE_NORMAL = 1,
  CEF_SHOW_STATE_MINIMIZED,
  CEF_SHOW_STATE_MAXIMIZED,
  CEF_SHOW_STATE_FULLSCREEN,
  CEF_SHOW_STATE_HIDDEN,
};

enum cef_runtime_style_t {
  CEF_RUNTIME_STYLE_DEFAULT,
  CEF_RUNTIME_STYLE_CHROME,
  CEF_RUNTIME_STYLE_ALLOY,
};

class CefWindowDelegate : public CefPanelDelegate {
 public:
  virtual void OnWindowCreated(CefRefPtr<CefWindow> window) {}
  virtual void OnWindowClosing(CefRefPtr<CefWindow> window) {}
  virtual void OnWindowDestroyed(CefRefPtr<CefWindow> window) {}
  virtual void OnWindowActivationChanged(CefRefPtr<CefWindow> window,
                                         bool active) {}
  // The window moved or resized; |new_bounds| in screen coordinates. Only
  // real changes are reported.
  virtual void OnWindowBoundsChanged(CefRefPtr<CefWindow> window,
                                     const CefRect& new_bounds) {}
  virtual void OnWindowFullscreenTransition(CefRefPtr<CefWindow> window,
                                            bool is_completed) {}

  // Not used on this platform (no window parenting); kept for the shape.
  virtual CefRefPtr<CefWindow> GetParentWindow(CefRefPtr<CefWindow> window,
                                               bool* is_menu,
                                               bool* can_activate_menu) {
    return nullptr;
  }
  virtual bool IsWindowModalDialog(CefRefPtr<CefWindow> window) {
    return false;
  }
  // Empty: centred on the primary display at the preferred size.
  virtual CefRect GetInitialBounds(CefRefPtr<CefWindow> window) {
    return CefRect();
  }
  virtual cef_show_state_t GetInitialShowState(CefRefPtr<CefWindow> window) {
    return CEF_SHOW_STATE_NORMAL;
  }
  // True: no title bar or border from the window manager.
  virtual bool IsFrameless(CefRefPtr<CefWindow> window) { return false; }
  virtual bool WithStandardWindowButtons(CefRefPtr<CefWindow> window) {
    return !IsFrameless(window);
  }
  virtual bool GetTitlebarHeight(CefRefPtr<CefWindow> window,
                                 float* titlebar_height) {
    return false;
  }
  virtual bool CanResize(CefRefPtr<CefWindow> window) { return true; }
  virtual bool CanMaximize(CefRefPtr<CefWindow> window) { return true; }
  virtual bool CanMinimize(CefRefPtr<CefWindow> window) { return true; }
  virtual bool CanClose(CefRefPtr<CefWindow> window) { return true; }
  virtual cef_runtime_style_t GetWindowRuntimeStyle() {
    return CEF_RUNTIME_STYLE_ALLOY;
  }
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_WINDOW_DELEGATE_H_
