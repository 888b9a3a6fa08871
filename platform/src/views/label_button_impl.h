// CefLabelButton: a GtkButton without its frame (flat, styled by CSS) holding
// an image and a text. The image and text colour follow the button's state:
// hovered while the pointer is over it, pressed while held, disabled while
// not enabled.
//
// Threading: UI thread only.
#ifndef PLATFORM_SRC_VIEWS_LABEL_BUTTON_IMPL_H_
#define PLATFORM_SRC_VIEWS_LABEL_BUTTON_IMPL_H_

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "include/base/thread_checks.h"
#include "include/views/cef_label_button.h"
#include "src/views/view_mixin.h"
#include "src/views/widget_style.h"

namespace platform::views {

class LabelButtonImpl : public ViewMixin<CefLabelButton> {
 public:
  LabelButtonImpl(CefRefPtr<CefButtonDelegate> delegate, const CefString& text);
  LabelButtonImpl(const LabelButtonImpl&) = delete;
  LabelButtonImpl& operator=(const LabelButtonImpl&) = delete;

  // CefView:
  CefRefPtr<CefButton> AsButton() override {
    REQUIRE_UI_THREAD();
    return this;
  }
  void SetEnabled(bool enabled) override;
  // CefButton:
  CefRefPtr<CefLabelButton> AsLabelButton() override {
    REQUIRE_UI_THREAD();
    return this;
  }
  void SetState(cef_button_state_t state) override;
  cef_button_state_t GetState() override {
    REQUIRE_UI_THREAD();
    return state_;
  }
  void SetInkDropEnabled(bool enabled) override {}
  void SetTooltipText(const CefString& tooltip_text) override;
  void SetAccessibleName(const CefString& name) override;
  // CefLabelButton:
  void SetText(const CefString& text) override;
  CefString GetText() override {
    REQUIRE_UI_THREAD();
    return text_;
  }
  void SetImage(cef_button_state_t button_state,
                CefRefPtr<CefImage> image) override;
  CefRefPtr<CefImage> GetImage(cef_button_state_t button_state) override;
  void SetTextColor(cef_button_state_t for_state, cef_color_t color) override;
  void SetEnabledTextColors(cef_color_t color) override;
  void SetFontList(const CefString& font_list) override;
  void SetHorizontalAlignment(cef_horizontal_alignment_t alignment) override;
  void SetMinimumSize(const CefSize& size) override;
  void SetMaximumSize(const CefSize& size) override;

 private:
  ~LabelButtonImpl() override;

  cef_button_state_t StateFromFlags() const;
  void ShowState();
  void ApplyLabelStyle();

  static void OnClicked(GtkButton* button, gpointer self);
  static void OnStateFlagsChanged(GtkWidget* widget,
                                  GtkStateFlags previous,
                                  gpointer self);

  CefRefPtr<CefButtonDelegate> delegate_;
  GtkWidget* image_ = nullptr;  // owned by the button
  GtkWidget* label_ = nullptr;  // owned by the button
  GtkWidget* box_ = nullptr;    // owned by the button
  std::unique_ptr<WidgetStyle> chrome_style_;
  std::unique_ptr<WidgetStyle> label_style_;
  std::vector<GSignalConnection> signals_;
  std::string text_;
  std::string font_css_;
  cef_button_state_t state_ = CEF_BUTTON_STATE_NORMAL;
  std::map<cef_button_state_t, CefRefPtr<CefImage>> images_;
  std::map<cef_button_state_t, cef_color_t> text_colors_;
  CefRefPtr<CefImage> shown_image_;
  CefSize min_size_;
  CefSize max_size_;

  IMPLEMENT_REFCOUNTING(LabelButtonImpl);
};

}  // namespace platform::views

#endif  // PLATFORM_SRC_VIEWS_LABEL_BUTTON_IMPL_H_
