#include "src/browser/link_click_disposition.h"

namespace platform {
namespace {

constexpr unsigned kLeftButton = 1;
constexpr unsigned kMiddleButton = 2;

}  // namespace

cef_window_open_disposition_t DispositionForClick(const LinkClick& click) {
  // A right click opens a menu, never a link.
  if (click.button != kLeftButton && click.button != kMiddleButton)
    return CEF_WOD_CURRENT_TAB;
  if (click.button == kMiddleButton || click.control) {
    return click.shift ? CEF_WOD_NEW_FOREGROUND_TAB
                       : CEF_WOD_NEW_BACKGROUND_TAB;
  }
  return click.shift ? CEF_WOD_NEW_WINDOW : CEF_WOD_CURRENT_TAB;
}

}  // namespace platform
