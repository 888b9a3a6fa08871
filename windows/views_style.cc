#include "windows/views_style.h"

#include <optional>

#include "context/main_context.h"
#include "include/base/thread_checks.h"

namespace client::views_style {
namespace {

constexpr unsigned kShift = 75;
constexpr unsigned kMiddle = 127;

unsigned TowardsMiddle(unsigned component) {
  return component < kMiddle ? component + kShift : component - kShift;
}

// Derived once per process: the switch does not change while running.
const std::optional<Colors>& ProcessColors() {
  static const std::optional<Colors> colors = []() -> std::optional<Colors> {
    const cef_color_t background = MainContext::Get()->GetBackgroundColor();
    if (background == 0)
      return std::nullopt;
    return DeriveColors(background);
  }();
  return colors;
}

}  // namespace

Colors DeriveColors(cef_color_t background) {
  const unsigned red = (background >> 16) & 0xFF;
  const unsigned green = (background >> 8) & 0xFF;
  const unsigned blue = background & 0xFF;
  Colors colors;
  colors.background = background;
  colors.hover = CefColorSetARGB(background >> 24, TowardsMiddle(red),
                                 TowardsMiddle(green), TowardsMiddle(blue));
  colors.text = 0xFF000000 | (~background & 0x00FFFFFF);
  return colors;
}

bool IsSet() {
  REQUIRE_UI_THREAD();
  return ProcessColors().has_value();
}

void ApplyTo(CefRefPtr<CefWindow> window) {
  REQUIRE_UI_THREAD();
  const std::optional<Colors>& colors = ProcessColors();
  if (!window || !colors)
    return;
  // The window's own background is the one theme colour this toolkit
  // layer carries; the title bar keeps its own colours.
  window->SetBackgroundColor(colors->background);
}

}  // namespace client::views_style
