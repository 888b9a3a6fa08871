// The base of the window framework: a rectangle of a window (a panel, a
// button, a browser view or the window itself) in a tree of views.
//
// Bounds of a view are relative to its parent view; those of a window are in
// screen coordinates. Views are created with the Create* functions of their
// class and become part of a window by being added to a panel.
//
// Threading: UI thread only, for every view and every delegate callback.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_VIEW_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_VIEW_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"
#include "include/cef_types_geometry.h"

class CefBrowserView;
class CefButton;
class CefPanel;
class CefViewDelegate;
class CefWindow;

class CefView : public virtual CefBaseRefCounted {
 public:
  virtual CefRefPtr<CefBrowserView> AsBrowserView() = 0;
  virtual CefRefPtr<CefButton> AsButton() = 0;
  virtual CefRefPtr<CefPanel> AsPanel() = 0;

  // False once the view's native part has been destroyed (its window went).
  virtual bool IsValid() = 0;
  // True while the view has a parent view (or is a window).
  virtual bool IsAttached() = 0;
  virtual bool IsSame(CefRefPtr<CefView> that) = 0;
  virtual CefRefPtr<CefViewDelegate> GetDelegate() = 0;
  // The window the view is in; null while it is in none.
  virtual CefRefPtr<CefWindow> GetWindow() = 0;

  virtual int GetID() = 0;
  virtual void SetID(int id) = 0;
  virtual CefRefPtr<CefView> GetParentView() = 0;
  // This view or the first descendant (depth first) with |id|.
  virtual CefRefPtr<CefView> GetViewForID(int id) = 0;

  // Until the parent lays out again (it resizes or Layout() is called).
  virtual void SetBounds(const CefRect& bounds) = 0;
  virtual CefRect GetBounds() = 0;
  virtual CefRect GetBoundsInScreen() = 0;
  virtual void SetSize(const CefSize& size) = 0;
  virtual CefSize GetSize() = 0;
  virtual void SetPosition(const CefPoint& position) = 0;
  virtual CefPoint GetPosition() = 0;
  // The delegate's answer when it gives one, else the content's own size.
  virtual CefSize GetPreferredSize() = 0;
  virtual void SizeToPreferredSize() = 0;
  virtual CefSize GetMinimumSize() = 0;
  virtual CefSize GetMaximumSize() = 0;
  // Asks the parent to lay its children out again.
  virtual void InvalidateLayout() = 0;

  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() = 0;
  // Visible, and so are all its ancestors up to a shown window.
  virtual bool IsDrawn() = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool IsEnabled() = 0;
  virtual void SetFocusable(bool focusable) = 0;
  virtual bool IsFocusable() = 0;
  virtual void RequestFocus() = 0;

  virtual void SetBackgroundColor(cef_color_t color) = 0;
  // 0 (transparent) until set.
  virtual cef_color_t GetBackgroundColor() = 0;

  // Conversions of a point in this view's coordinates; false while the view
  // is in no window (nothing changes then).
  virtual bool ConvertPointToScreen(CefPoint& point) = 0;
  virtual bool ConvertPointFromScreen(CefPoint& point) = 0;
  virtual bool ConvertPointToWindow(CefPoint& point) = 0;
  virtual bool ConvertPointFromWindow(CefPoint& point) = 0;
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_VIEW_H_
