// ViewsWindow: the client's own title bar, its colours, the drag area and
// the bar height reported to the page.
#include <string>

#include "bridge/browser_callback.h"
#include "context/main_context.h"
#include "diagnostics/file_logger.h"
#include "include/base/thread_checks.h"
#include "include/cef_values.h"
#include "util/app_settings.h"
#include "util/client_version.h"
#include "util/resource_util.h"
#include "windows/views_window.h"

namespace client {
namespace {

constexpr char kServiceText[] = "教学投诉|客服电话 ";
// ColorTitleBar() applies this cap to the close, minimise and maximise buttons, whatever the size
// of their images.
constexpr CefSize kButtonMaximumSize(32, 22);
constexpr int kMinimumSizeMargin = 100;
// Far wider than a usual window, so the region reaches the right edge and need not be recomputed
// when the window is resized.
constexpr int kDragRegionWidth = 65536;
constexpr int kServiceLabelInset = 16;
constexpr int kServiceLabelNearEdge = 17;
constexpr cef_color_t kButtonTextColor = 0xFF000000;
constexpr cef_color_t kButtonHoveredTextColor = 0xFF808080;

// Matches the %lx in the log line, its one use. Where unsigned long has 32 bits, as on 64-bit
// Windows, the upper half of the pointer is dropped, so the result must not be turned back into a
// handle.
unsigned long HandleValue(void* handle) {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(handle));
}

std::string VersionText() {
  return "Solvenda " + ClientVersion();
}

// A label that has not been laid out yet is as wide as its text and as high
// as the bar.
CefSize LabelSize(CefRefPtr<CefLabelButton> label, int bar_height) {
  const CefSize size = label->GetSize();
  if (!size.IsEmpty())
    return size;
  return CefSize(label->GetPreferredSize().width, bar_height);
}

}  // namespace

// Acts only when the browser view itself is added, not its children or siblings. The title bar has
// to go in first, because AddControls() inserts at index 1 and counts on the bar being at index 0.
void ViewsWindow::OnWindowChanged(CefRefPtr<CefView> view, bool added) {
  REQUIRE_UI_THREAD();
  if (!added || !browser_view_ || !view->IsSame(browser_view_))
    return;
  AddTitleBar();
  if (with_controls_)
    AddControls();
}

// Without a window the primary display stands in, and with no display at all the factor is 1.0, so
// callers need no check of their own.
float ViewsWindow::DisplayScaleFactor() const {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefDisplay> display =
      window_ ? window_->GetDisplay() : CefDisplay::GetPrimaryDisplay();
  return display ? display->GetDeviceScaleFactor() : 1.0f;
}

CefRefPtr<CefImage> ViewsWindow::LoadImage(const std::string& name) const {
  REQUIRE_UI_THREAD();
  std::string data;
  if (!LoadBinaryResource(name.c_str(), data))
    return nullptr;
  CefRefPtr<CefImage> image = CefImage::CreateImage();
  // The PNG is registered at the current display's scale, so its pixels are divided by that
  // factor: at 2.0, an image 64 pixels wide takes 32 view units. A missing resource or a failed
  // decode gives null.
  if (!image->AddPNG(DisplayScaleFactor(), data.data(), data.size()))
    return nullptr;
  return image;
}

void ViewsWindow::AddTitleBar() {
  REQUIRE_UI_THREAD();
  // The bar is built once. Later calls put the same panel back at index 0 and keep its buttons,
  // labels and visibility.
  if (title_bar_added_) {
    window_->AddChildViewAt(title_bar_, 0);
    return;
  }
  title_bar_added_ = true;

  // The order here is the order from left to right. Only the close button starts visible; the
  // other two wait for SetTitleBarButtonsVisible().
  title_bar_buttons_.push_back(
      CreateTitleBarButton(ID_CLOSE_BUTTON, LoadImage("close.png"),
                           LoadImage("close_hover.png"), true, std::string()));
  title_bar_buttons_.push_back(
      CreateTitleBarButton(ID_MIN_BUTTON, LoadImage("min.png"),
                           LoadImage("min_hover.png"), false, std::string()));
  title_bar_buttons_.push_back(
      CreateTitleBarButton(ID_MAX_BUTTON, LoadImage("max.png"),
                           LoadImage("max_hover.png"), false, std::string()));

  service_label_ = CreateBrowseButton(
      kServiceText + AppSettings::Get()->ServicePhone(), ID_SERVICE_LABEL);
  service_label_->SetFontList(kFontList);
  // CreateBrowseButton() returns a disabled button, so the disabled state's colour is the one that
  // is drawn.
  service_label_->SetTextColor(CEF_BUTTON_STATE_DISABLED, kTitleBarFontColor);
  service_label_->SetVisible(false);

  version_text_ = VersionText();
  center_label_ = CreateBrowseButton(version_text_, ID_CENTER_LABEL);
  center_label_->SetFontList(kFontList);
  center_label_->SetTextColor(CEF_BUTTON_STATE_DISABLED, kTitleBarFontColor);

  title_bar_ = CefPanel::CreatePanel(nullptr);
  // Stretching across the bar gives each child its full height. The layout lines the labels up
  // after the buttons; PlaceTitleBarLabels() later moves them to the centre and the right.
  CefBoxLayoutSettings settings;
  settings.horizontal = true;
  settings.cross_axis_alignment = CEF_AXIS_ALIGNMENT_STRETCH;
  title_bar_->SetToBoxLayout(settings);
  for (const CefRefPtr<CefLabelButton>& button : title_bar_buttons_)
    title_bar_->AddChildView(button);
  title_bar_->AddChildView(center_label_);
  title_bar_->AddChildView(service_label_);

  window_->AddChildViewAt(title_bar_, 0);
  window_->Layout();
  title_bar_->SetVisible(true);
  title_bar_->Layout();

  // The first button's width stands for all of them. Three buttons of 32 by 22 would give a
  // minimum of 3 * 32 + 100 = 196 by 22 + 100 = 122.
  const CefSize button = title_bar_buttons_.front()->GetPreferredSize();
  const int count = static_cast<int>(title_bar_buttons_.size());
  minimum_window_size_ = CefSize(count * button.width + kMinimumSizeMargin,
                                 button.height + kMinimumSizeMargin);
  ApplyTitleBarDragRegion();
}

void ViewsWindow::AddControls() {
  REQUIRE_UI_THREAD();
  toolbar_ = CefPanel::CreatePanel(nullptr);
  CefBoxLayoutSettings settings;
  settings.horizontal = true;
  settings.cross_axis_alignment = CEF_AXIS_ALIGNMENT_STRETCH;
  toolbar_->SetToBoxLayout(settings);
  const struct {
    const char* text;
    int id;
  } buttons[] = {
      {"Back", ID_BACK_BUTTON},
      {"Forward", ID_FORWARD_BUTTON},
      {"Reload", ID_RELOAD_BUTTON},
      {"Stop", ID_STOP_BUTTON},
  };
  // These buttons start disabled too, and take no clicks until they are enabled.
  for (const auto& button : buttons)
    toolbar_->AddChildView(CreateBrowseButton(button.text, button.id));
  // Below the title bar, above the browser view.
  window_->AddChildViewAt(toolbar_, 1);
  window_->Layout();
}

CefRefPtr<CefLabelButton> ViewsWindow::CreateTitleBarButton(
    int id,
    CefRefPtr<CefImage> image,
    CefRefPtr<CefImage> hover,
    bool visible,
    const std::string& text) {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefLabelButton> button =
      CefLabelButton::CreateLabelButton(this, text);
  button->SetID(id);
  button->SetInkDropEnabled(false);
  button->SetEnabled(true);
  // A click on the button must not take keyboard focus away from the page.
  button->SetFocusable(false);
  button->SetImage(CEF_BUTTON_STATE_NORMAL, image);
  button->SetImage(CEF_BUTTON_STATE_HOVERED, hover);
  if (!text.empty()) {
    button->SetFontList(kFontList);
    button->SetTextColor(CEF_BUTTON_STATE_NORMAL, kButtonTextColor);
    button->SetTextColor(CEF_BUTTON_STATE_HOVERED, kButtonHoveredTextColor);
  }
  button->SetVisible(visible);
  return button;
}

CefRefPtr<CefLabelButton> ViewsWindow::CreateBrowseButton(
    const std::string& text,
    int id) {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefLabelButton> button =
      CefLabelButton::CreateLabelButton(this, text);
  button->SetID(id);
  button->SetInkDropEnabled(true);
  // A disabled button shows its text and takes no clicks: a label.
  button->SetEnabled(false);
  button->SetFocusable(false);
  return button;
}

// Needs a built bar, since front() on an empty list is undefined. The region starts to the right
// of the buttons so that they still get their clicks: three buttons 32 wide put its left edge at
// 96. Hidden buttons count as well.
CefRect ViewsWindow::TitleBarDragRect() const {
  REQUIRE_UI_THREAD();
  const CefSize button = title_bar_buttons_.front()->GetPreferredSize();
  const int count = static_cast<int>(title_bar_buttons_.size());
  CefRect panel = title_bar_->GetBounds();
  // Not laid out yet: the bar sits at the top with its preferred height.
  if (panel.IsEmpty())
    panel = CefRect(0, 0, 0, title_bar_->GetPreferredSize().height);
  return CefRect(count * button.width, panel.y, kDragRegionWidth, panel.height);
}

// The check on title_bar_ also covers the buttons, because AddTitleBar() fills their list before
// it creates the panel.
void ViewsWindow::ApplyTitleBarDragRegion() {
  REQUIRE_UI_THREAD();
  if (!window_ || !title_bar_)
    return;
  window_->SetDraggableRegions({CefDraggableRegion(TitleBarDragRect(), true)});
}

// Each call to SetDraggableRegions() replaces the whole list, so an empty one removes the drag
// area.
void ViewsWindow::ClearDraggableRegions() {
  REQUIRE_UI_THREAD();
  if (window_)
    window_->SetDraggableRegions({});
}

void ViewsWindow::ShowCefTitleBar(bool show) {
  REQUIRE_UI_THREAD();
  if (!title_bar_)
    return;
  title_bar_->SetVisible(show);
  if (show)
    ApplyTitleBarDragRegion();
  else
    ClearDraggableRegions();
  // OnLayoutChanged() does nothing while this is false: labels are not placed and no height is
  // reported.
  title_bar_shown_ = show;
}

// Enabling makes the bar's full bounds draggable, while ApplyTitleBarDragRegion() starts beyond
// the buttons. Both replace the window's regions, so the last call wins.
void ViewsWindow::SetDrag(bool enable) {
  REQUIRE_UI_THREAD();
  if (!title_bar_ || !window_)
    return;
  if (!enable) {
    ClearDraggableRegions();
    return;
  }
  CefRect panel = title_bar_->GetBounds();
  if (panel.IsEmpty()) {
    const CefSize size = title_bar_->GetPreferredSize();
    panel = CefRect(0, 0, window_->GetSize().width, size.height);
  }
  window_->SetDraggableRegions({CefDraggableRegion(panel, true)});
}

void ViewsWindow::ChangeTitleBarColor(int background, int font) {
  REQUIRE_UI_THREAD();
  TAVRI_LOG("bgColor:%d, fontColor:%d", background, font);
  // Despite the k prefix these are variables. The ints carry ARGB bits, so opaque white arrives as
  // -1 and becomes 0xFFFFFFFF. They are stored even without a window, and a bar built later picks
  // them up.
  kTitleBarColor = static_cast<cef_color_t>(background);
  kTitleBarFontColor = static_cast<cef_color_t>(font);
  if (!window_)
    return;
  // Layout re-colours only views whose bounds change; colour this bar now.
  ColorTitleBar();
  window_->Layout();
}

void ViewsWindow::OnLayoutChanged(CefRefPtr<CefView> view,
                                  const CefRect& new_bounds) {
  REQUIRE_UI_THREAD();
  if (!title_bar_shown_ || !title_bar_ || !window_)
    return;
  // Placed across the whole bar whichever view reported: the bar is as wide
  // as the window, and a label's own bounds would move it off centre.
  CefRect bar = title_bar_->GetBounds();
  if (bar.IsEmpty())
    bar = CefRect(0, 0, new_bounds.width, new_bounds.height);
  // Moving a label may report a layout change and lead back here. The same bar yields the same
  // label bounds, so the repeat changes nothing and the calls end.
  PlaceTitleBarLabels(bar);
  window_screen_bounds_ = window_->GetBoundsInScreen();
  ColorTitleBar();
  ReportBarHeight();
}

// Uses only the width and height of |bounds|, as label positions are relative to the bar. In a bar
// 1000 wide, a centre label of 200 starts at 500 - 100 = 400.
void ViewsWindow::PlaceTitleBarLabels(const CefRect& bounds) {
  REQUIRE_UI_THREAD();
  const CefSize center = LabelSize(center_label_, bounds.height);
  center_label_->SetBounds(CefRect(bounds.width / 2 - center.width / 2, 0,
                                   center.width, center.height));
  const CefSize service = LabelSize(service_label_, bounds.height);
  const int distance = bounds.width - service.width;
  // With no room to spare, the service label stays where it is.
  if (distance <= 0)
    return;
  // The label keeps a gap of 16 on its right if that leaves x at 1 or more: a distance of 850
  // gives 834, and 17 gives 1. At 16 or less it sits flush with the right edge.
  const int x = distance < kServiceLabelNearEdge
                    ? distance
                    : distance - kServiceLabelInset;
  service_label_->SetBounds(CefRect(x, 0, service.width, service.height));
}

void ViewsWindow::ColorTitleBar() {
  REQUIRE_UI_THREAD();
  if (!title_bar_)
    return;
  for (const CefRefPtr<CefLabelButton>& button : title_bar_buttons_) {
    button->SetBackgroundColor(kTitleBarColor);
    const int id = button->GetID();
    const bool window_button =
        id == ID_MIN_BUTTON || id == ID_MAX_BUTTON || id == ID_CLOSE_BUTTON;
    // Setting the size again would lay the bar out again for nothing.
    if (window_button && button->GetMaximumSize() != kButtonMaximumSize)
      button->SetMaximumSize(kButtonMaximumSize);
    else if (!window_button)
      button->SetTextColor(CEF_BUTTON_STATE_DISABLED, kTitleBarFontColor);
  }
  title_bar_->SetBackgroundColor(kTitleBarColor);
  // Both labels exist whenever title_bar_ does, because AddTitleBar() creates them first.
  for (const CefRefPtr<CefLabelButton>& label :
       {center_label_, service_label_}) {
    label->SetBackgroundColor(kTitleBarColor);
    label->SetTextColor(CEF_BUTTON_STATE_DISABLED, kTitleBarFontColor);
  }
}

void ViewsWindow::ReportBarHeight() {
  REQUIRE_UI_THREAD();
  if (!browser_view_)
    return;
  CefRefPtr<CefBrowser> browser = browser_view_->GetBrowser();
  if (!browser || browser->IsPopup())
    return;
  const float scale_factor = DisplayScaleFactor();
  // Layout changes are frequent, so the height is reported only when the scale differs from the
  // last one reported. The new value is stored after the browser checks; a layout that comes
  // before the browser exists therefore does not use up the report.
  if (scale_factor == display_scale_factor_)
    return;
  display_scale_factor_ = scale_factor;
  void* handle = window_->GetWindowHandle();
  int height = title_bar_->GetPreferredSize().height;
  TAVRI_LOG("scale_factor:%.2f", scale_factor);
  TAVRI_LOG("native window handle:%lx", HandleValue(handle));
  TAVRI_LOG("title bar height:%d", height);
  if (toolbar_) {
    const int toolbar_height = toolbar_->GetPreferredSize().height;
    TAVRI_LOG("tool bar height:%d", toolbar_height);
    height += toolbar_height;
  }
  // Converts view units to physical pixels. The casts below cut off the fraction: 30 units at 1.25
  // make 37.5, reported as 37 to both MainContext and the page.
  const float bar_height = scale_factor * height;
  TAVRI_LOG("bar height:%.2f", bar_height);
  MainContext::Get()->SetNativeWindowHandle(
      handle, static_cast<int>(bar_height), scale_factor);
  CefRefPtr<CefDictionaryValue> params = CefDictionaryValue::Create();
  params->SetInt("barHeight", static_cast<int>(bar_height));
  params->SetDouble("displayScaleFactor", scale_factor);
  browser::tavri::browser_callback::CallJSCode(
      browser->GetMainFrame(), "onCallbackUpdateBarHeight", params);
}

// Has no effect before AddTitleBar() has run, as the list is still empty.
void ViewsWindow::SetMinimizeEnabled(bool enabled) {
  REQUIRE_UI_THREAD();
  for (const CefRefPtr<CefLabelButton>& button : title_bar_buttons_) {
    if (button->GetID() == ID_MIN_BUTTON)
      button->SetEnabled(enabled);
  }
}

// The close button is left alone. The service label follows the minimise and maximise buttons, and
// is null until the bar is built.
void ViewsWindow::SetTitleBarButtonsVisible(bool visible) {
  REQUIRE_UI_THREAD();
  for (const CefRefPtr<CefLabelButton>& button : title_bar_buttons_) {
    const int id = button->GetID();
    if (id == ID_MIN_BUTTON || id == ID_MAX_BUTTON)
      button->SetVisible(visible);
  }
  if (service_label_)
    service_label_->SetVisible(visible);
}

}  // namespace client
