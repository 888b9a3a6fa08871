// A view that holds other views and places them with its layout (each child
// fills the panel until a box layout is set).
//
// Threading: UI thread only.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_PANEL_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_PANEL_H_

#include <cstddef>

#include "include/views/cef_box_layout.h"
#include "include/views/cef_layout.h"
#include "include/views/cef_panel_delegate.h"
#include "include/views/cef_view.h"

class CefWindow;

class CefPanel : public CefView {
 public:
  // |delegate| may be null.
  static CefRefPtr<CefPanel> CreatePanel(CefRefPtr<CefPanelDelegate> delegate);

  // Null unless this panel is a window.
  virtual CefRefPtr<CefWindow> AsWindow() = 0;

  // Replaces the layout; the previous one becomes invalid.
  virtual CefRefPtr<CefBoxLayout> SetToBoxLayout(
      const CefBoxLayoutSettings& settings) = 0;
  virtual CefRefPtr<CefLayout> GetLayout() = 0;
  // Places the children now.
  virtual void Layout() = 0;

  // A view has one parent at a time; adding it elsewhere first removes it.
  virtual void AddChildView(CefRefPtr<CefView> view) = 0;
  // |index| past the end appends.
  virtual void AddChildViewAt(CefRefPtr<CefView> view, int index) = 0;
  virtual void ReorderChildView(CefRefPtr<CefView> view, int index) = 0;
  virtual void RemoveChildView(CefRefPtr<CefView> view) = 0;
  virtual void RemoveAllChildViews() = 0;
  virtual size_t GetChildViewCount() = 0;
  virtual CefRefPtr<CefView> GetChildViewAt(int index) = 0;
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_PANEL_H_
