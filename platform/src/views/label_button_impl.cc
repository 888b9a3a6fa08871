/*
 * Wraps a frameless GTK button around a box with an image and a label, and keeps both in step with
 * a single button state. GTK signals enter through two static handlers; state changes go through
 * SetState, which refreshes the looks and then tells the delegate. Images and text colours are
 * stored per state, and a state without an entry of its own borrows the normal state's. The CSS of
 * the button and that of the label are kept in separate style objects.
 */
#include "src/views/label_button_impl.h"

#include <utility>

#include "include/base/thread_checks.h"
#include "src/views/css_text.h"
#include "src/views/image_pixbuf.h"

namespace platform::views {
namespace {

// Everything the theme would draw around a button goes.
constexpr char kFlatButtonCss[] =
    "background-image: none; background-color: transparent; border: none; "
    "border-radius: 0; box-shadow: none; outline: none; padding: 0; "
    "margin: 0; min-width: 0; min-height: 0; -gtk-icon-shadow: none;";

}  // namespace

LabelButtonImpl::LabelButtonImpl(CefRefPtr<CefButtonDelegate> delegate,
                                 const CefString& text)
    : delegate_(std::move(delegate)) {
  REQUIRE_UI_THREAD();
  GRefPtr<GtkWidget> button = GRefPtr<GtkWidget>::Adopt(gtk_button_new());
  gtk_button_set_relief(GTK_BUTTON(button.get()), GTK_RELIEF_NONE);
  gtk_widget_set_focus_on_click(button.get(), FALSE);
  box_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
  gtk_widget_set_halign(box_, GTK_ALIGN_CENTER);
  image_ = gtk_image_new();
  label_ = gtk_label_new(nullptr);
  gtk_box_pack_start(GTK_BOX(box_), image_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box_), label_, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(button.get()), box_);
  gtk_widget_show(box_);
  // User priority ranks above theme and application styles, so the theme's button rules lose to
  // this CSS.
  chrome_style_ = std::make_unique<WidgetStyle>(
      button.get(), GTK_STYLE_PROVIDER_PRIORITY_USER);
  chrome_style_->Set(kFlatButtonCss);
  label_style_ = std::make_unique<WidgetStyle>(label_);
  gtk_widget_show(button.get());
  // Everything below goes through core(), SetText included, so the widget is handed over first.
  InitCore(button, nullptr);
  core()->set_delegate(delegate_.get());
  SetText(text);
  // Last: the handlers reach the core and the delegate.
  signals_.push_back(GSignalConnection::Connect(
      button.get(), "clicked", G_CALLBACK(&LabelButtonImpl::OnClicked), this));
  signals_.push_back(GSignalConnection::Connect(
      button.get(), "state-flags-changed",
      G_CALLBACK(&LabelButtonImpl::OnStateFlagsChanged), this));
}

LabelButtonImpl::~LabelButtonImpl() {
  // The connections go first, so that no handler is called with this object while its members are
  // torn down.
  signals_.clear();
}

void LabelButtonImpl::SetEnabled(bool enabled) {
  REQUIRE_UI_THREAD();
  // If this already raised a flags change, SetState has run by the time it returns; the call below
  // then finds an equal state and stops.
  ViewMixin<CefLabelButton>::SetEnabled(enabled);
  // Insensitive widgets get no state-flags change for the pointer; the
  // flags tell the new state right away.
  SetState(StateFromFlags());
}

void LabelButtonImpl::SetState(cef_button_state_t state) {
  REQUIRE_UI_THREAD();
  // Several flag changes can map to one state; the delegate hears only of real changes.
  if (state == state_)
    return;
  // Stored before ShowState, which picks image and colour by it, and before the delegate, which
  // may ask GetState.
  state_ = state;
  ShowState();
  if (delegate_)
    delegate_->OnButtonStateChanged(this);
}

void LabelButtonImpl::SetTooltipText(const CefString& tooltip_text) {
  REQUIRE_UI_THREAD();
  if (core()->valid())
    gtk_widget_set_tooltip_text(core()->widget(),
                                tooltip_text.ToString().c_str());
}

void LabelButtonImpl::SetAccessibleName(const CefString& name) {
  REQUIRE_UI_THREAD();
  if (!core()->valid())
    return;
  AtkObject* accessible = gtk_widget_get_accessible(core()->widget());
  if (accessible)
    atk_object_set_name(accessible, name.ToString().c_str());
}

void LabelButtonImpl::SetText(const CefString& text) {
  REQUIRE_UI_THREAD();
  // Kept even when the widget is gone, so that GetText still answers.
  text_ = text.ToString();
  if (!core()->valid())
    return;
  gtk_label_set_text(GTK_LABEL(label_), text_.c_str());
  // An image-only button is as big as its image.
  gtk_widget_set_visible(label_, !text_.empty());
  core()->InvalidateLayout();
}

void LabelButtonImpl::SetImage(cef_button_state_t button_state,
                               CefRefPtr<CefImage> image) {
  REQUIRE_UI_THREAD();
  // A null image drops the entry, and the state goes back to borrowing the normal image.
  if (image)
    images_[button_state] = std::move(image);
  else
    images_.erase(button_state);
  ShowState();
}

CefRefPtr<CefImage> LabelButtonImpl::GetImage(cef_button_state_t button_state) {
  REQUIRE_UI_THREAD();
  auto it = images_.find(button_state);
  // No fallback here: a state without its own image gives null, and ShowState does the borrowing.
  return it == images_.end() ? nullptr : it->second;
}

void LabelButtonImpl::SetTextColor(cef_button_state_t for_state,
                                   cef_color_t color) {
  REQUIRE_UI_THREAD();
  text_colors_[for_state] = color;
  ApplyLabelStyle();
}

void LabelButtonImpl::SetEnabledTextColors(cef_color_t color) {
  REQUIRE_UI_THREAD();
  // Disabled is left out: it keeps its own colour or, lacking one, borrows the normal colour set
  // here.
  for (cef_button_state_t state :
       {CEF_BUTTON_STATE_NORMAL, CEF_BUTTON_STATE_HOVERED,
        CEF_BUTTON_STATE_PRESSED}) {
    text_colors_[state] = color;
  }
  ApplyLabelStyle();
}

void LabelButtonImpl::SetFontList(const CefString& font_list) {
  REQUIRE_UI_THREAD();
  font_css_ = FontListToCss(font_list.ToString());
  ApplyLabelStyle();
  core()->InvalidateLayout();
}

void LabelButtonImpl::SetHorizontalAlignment(
    cef_horizontal_alignment_t alignment) {
  REQUIRE_UI_THREAD();
  // Image and text move together, as the box is what gets aligned; values other than left and
  // right centre it.
  GtkAlign align = GTK_ALIGN_CENTER;
  if (alignment == CEF_HORIZONTAL_ALIGNMENT_LEFT)
    align = GTK_ALIGN_START;
  else if (alignment == CEF_HORIZONTAL_ALIGNMENT_RIGHT)
    align = GTK_ALIGN_END;
  gtk_widget_set_halign(box_, align);
}

void LabelButtonImpl::SetMinimumSize(const CefSize& size) {
  REQUIRE_UI_THREAD();
  min_size_ = size;
  // set_size_limits replaces both limits at once, so the maximum is passed again unchanged.
  core()->set_size_limits(min_size_, max_size_);
}

void LabelButtonImpl::SetMaximumSize(const CefSize& size) {
  REQUIRE_UI_THREAD();
  max_size_ = size;
  core()->set_size_limits(min_size_, max_size_);
}

cef_button_state_t LabelButtonImpl::StateFromFlags() const {
  REQUIRE_UI_THREAD();
  GtkWidget* button = const_cast<LabelButtonImpl*>(this)->core()->widget();
  const GtkStateFlags flags = gtk_widget_get_state_flags(button);
  // Sensitivity comes first and counts the parents too, so a button in a disabled container is
  // disabled. Pressed is tested before hovered because a button held under the pointer carries
  // both flags.
  if (!gtk_widget_is_sensitive(button))
    return CEF_BUTTON_STATE_DISABLED;
  if (flags & GTK_STATE_FLAG_ACTIVE)
    return CEF_BUTTON_STATE_PRESSED;
  if (flags & GTK_STATE_FLAG_PRELIGHT)
    return CEF_BUTTON_STATE_HOVERED;
  return CEF_BUTTON_STATE_NORMAL;
}

void LabelButtonImpl::ShowState() {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefImage> image = GetImage(state_);
  if (!image)
    image = GetImage(CEF_BUTTON_STATE_NORMAL);
  // Images are compared by pointer. With only a normal image set, hovering finds the same one and
  // makes no new pixbuf; just the colour may change.
  if (core()->valid() && image.get() != shown_image_.get()) {
    shown_image_ = image;
    GRefPtr<GdkPixbuf> pixbuf = ImageToPixbuf(image, 1.0f);
    gtk_image_set_from_pixbuf(GTK_IMAGE(image_), pixbuf.get());
    // A null pixbuf clears the image and hides its widget, so it takes no room beside the text.
    gtk_widget_set_visible(image_, pixbuf != nullptr);
  }
  ApplyLabelStyle();
}

void LabelButtonImpl::ApplyLabelStyle() {
  REQUIRE_UI_THREAD();
  std::string css = font_css_;
  auto color = text_colors_.find(state_);
  if (color == text_colors_.end())
    color = text_colors_.find(CEF_BUTTON_STATE_NORMAL);
  // With neither colour set, no colour rule is written and the label keeps the one it inherits.
  if (color != text_colors_.end())
    css += " color: " + ColorToCss(color->second) + ";";
  label_style_->Set(css);
}

// static
void LabelButtonImpl::OnClicked(GtkButton*, gpointer self) {
  REQUIRE_UI_THREAD();
  auto* button = static_cast<LabelButtonImpl*>(self);
  if (!button->IsEnabled() || !button->delegate_)
    return;
  // The delegate may drop the last other reference to the button while it handles the press.
  CefRefPtr<LabelButtonImpl> keep(button);
  button->delegate_->OnButtonPressed(keep);
}

// static
void LabelButtonImpl::OnStateFlagsChanged(GtkWidget*,
                                          GtkStateFlags,
                                          gpointer self) {
  REQUIRE_UI_THREAD();
  auto* button = static_cast<LabelButtonImpl*>(self);
  CefRefPtr<LabelButtonImpl> keep(button);
  // The signal carries the previous flags, so the new ones are read from the widget.
  button->SetState(button->StateFromFlags());
}

}  // namespace platform::views

// static
CefRefPtr<CefLabelButton> CefLabelButton::CreateLabelButton(
    CefRefPtr<CefButtonDelegate> delegate,
    const CefString& text) {
  REQUIRE_UI_THREAD();
  return new platform::views::LabelButtonImpl(std::move(delegate), text);
}
