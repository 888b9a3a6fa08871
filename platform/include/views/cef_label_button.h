// A flat button of a text and an image per state, drawn without the
// toolkit's button frame (so a title bar looks like its images).
//
// Threading: UI thread only.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_LABEL_BUTTON_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_LABEL_BUTTON_H_

#include "include/cef_image.h"
#include "include/views/cef_button.h"
#include "include/views/cef_button_delegate.h"

enum cef_horizontal_alignment_t {
  CEF_HORIZONTAL_ALIGNMENT_LEFT,
  CEF_HORIZONTAL_ALIGNMENT_CENTER,
  CEF_HORIZONTAL_ALIGNMENT_RIGHT,
};

class CefLabelButton : public CefButton {
 public:
  static CefRefPtr<CefLabelButton> CreateLabelButton(
      CefRefPtr<CefButtonDelegate> delegate,
      const CefString& text);

  virtual void SetText(const CefString& text) = 0;
  virtual CefString GetText() = 0;
  // A state without an image shows the normal one.
  virtual void SetImage(cef_button_state_t button_state,
                        CefRefPtr<CefImage> image) = 0;
  virtual CefRefPtr<CefImage> GetImage(cef_button_state_t button_state) = 0;
  // A state without a colour uses the normal one.
  virtual void SetTextColor(cef_button_state_t for_state,
                            cef_color_t color) = 0;
  // Normal, hovered and pressed.
  virtual void SetEnabledTextColors(cef_color_t color) = 0;
  // "<families>, [styles] <size>px", e.g. "Arial, 12px" or
  // "Arial, Helvetica, Bold Italic 14px".
  virtual void SetFontList(const CefString& font_list) = 0;
  virtual void SetHorizontalAlignment(cef_horizontal_alignment_t alignment) = 0;
  // Clamp the preferred size; an empty size removes the bound.
  virtual void SetMinimumSize(const CefSize& size) = 0;
  virtual void SetMaximumSize(const CefSize& size) = 0;
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_LABEL_BUTTON_H_
