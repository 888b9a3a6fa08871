// What a view asks its owner and tells it. Every method has a default, so a
// delegate overrides only what it needs.
//
// Threading: callbacks run on the UI thread.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_VIEW_DELEGATE_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_VIEW_DELEGATE_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_types_geometry.h"

class CefView;

class CefViewDelegate : public virtual CefBaseRefCounted {
 public:
  // An empty size leaves the choice to the view.
  virtual CefSize GetPreferredSize(CefRefPtr<CefView> view) {
    return CefSize();
  }
  virtual CefSize GetMinimumSize(CefRefPtr<CefView> view) { return CefSize(); }
  virtual CefSize GetMaximumSize(CefRefPtr<CefView> view) { return CefSize(); }

  // |view| got (|added|) or lost a parent.
  virtual void OnParentViewChanged(CefRefPtr<CefView> view,
                                   bool added,
                                   CefRefPtr<CefView> parent) {}
  // |child| was added to or removed from |view|.
  virtual void OnChildViewChanged(CefRefPtr<CefView> view,
                                  bool added,
                                  CefRefPtr<CefView> child) {}
  // |view| became part of a window (|added|) or left it.
  virtual void OnWindowChanged(CefRefPtr<CefView> view, bool added) {}
  // The layout gave |view| new bounds (relative to its parent).
  virtual void OnLayoutChanged(CefRefPtr<CefView> view,
                               const CefRect& new_bounds) {}
  virtual void OnFocus(CefRefPtr<CefView> view) {}
  virtual void OnBlur(CefRefPtr<CefView> view) {}
  virtual void OnThemeChanged(CefRefPtr<CefView> view) {}
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_VIEW_DELEGATE_H_
