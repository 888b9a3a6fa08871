// The delegate of a button.
//
// Threading: callbacks run on the UI thread.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_BUTTON_DELEGATE_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_BUTTON_DELEGATE_H_

#include "include/cef_ref_ptr.h"
#include "include/views/cef_view_delegate.h"

class CefButton;

class CefButtonDelegate : public CefViewDelegate {
 public:
  // A click of an enabled button.
  virtual void OnButtonPressed(CefRefPtr<CefButton> button) = 0;
  // Normal, hovered, pressed or disabled changed; GetState() has the new one.
  virtual void OnButtonStateChanged(CefRefPtr<CefButton> button) {}
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_BUTTON_DELEGATE_H_
