// Where a click on a link is meant to open, from its mouse button and the
// modifier keys held, as desktop browsers decide it.
//
// Threading: any thread.
#ifndef PLATFORM_SRC_BROWSER_LINK_CLICK_DISPOSITION_H_
#define PLATFORM_SRC_BROWSER_LINK_CLICK_DISPOSITION_H_

#include "include/cef_popup_features.h"

namespace platform {

struct LinkClick {
  // 1 left, 2 middle, 3 right; 0 when no button caused the navigation.
  unsigned button = 0;
  bool control = false;
  bool shift = false;
};

// A middle or Ctrl click opens a background tab, with Shift a foreground
// tab; a Shift click alone opens a new window. Everything else stays in
// the current tab (CEF_WOD_CURRENT_TAB).
cef_window_open_disposition_t DispositionForClick(const LinkClick& click);

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_LINK_CLICK_DISPOSITION_H_
