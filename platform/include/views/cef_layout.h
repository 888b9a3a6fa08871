// How a panel places its children. A panel owns its layout; the layout is
// valid while it is the panel's current one.
//
// Threading: UI thread only.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_LAYOUT_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_LAYOUT_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"

class CefBoxLayout;

class CefLayout : public virtual CefBaseRefCounted {
 public:
  // Null unless this is a box layout.
  virtual CefRefPtr<CefBoxLayout> AsBoxLayout() = 0;
  // False once the panel has another layout or is gone.
  virtual bool IsValid() = 0;
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_LAYOUT_H_
