// A view that can be clicked.
//
// Threading: UI thread only.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_BUTTON_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_BUTTON_H_

#include "include/views/cef_view.h"

class CefLabelButton;

enum cef_button_state_t {
  CEF_BUTTON_STATE_NORMAL,
  CEF_BUTTON_STATE_HOVERED,
  CEF_BUTTON_STATE_PRESSED,
  CEF_BUTTON_STATE_DISABLED,
};

class CefButton : public CefView {
 public:
  virtual CefRefPtr<CefLabelButton> AsLabelButton() = 0;
  // The pointer and the enabled state move it on by themselves.
  virtual void SetState(cef_button_state_t state) = 0;
  virtual cef_button_state_t GetState() = 0;
  // Ink-drop effects are not drawn on this platform.
  virtual void SetInkDropEnabled(bool enabled) = 0;
  virtual void SetTooltipText(const CefString& tooltip_text) = 0;
  virtual void SetAccessibleName(const CefString& name) = 0;
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_BUTTON_H_
