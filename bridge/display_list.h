// The displays as the page hears of them ("GetDisplayList"), in the order
// the desktop lists them: {"name", "id", "deviceScaleFactor", "x", "y",
// "width", "height"} each. A display without a label is named "主显示器:"
// followed by its place in the list, counted from 1.
//
// Threading: UI thread (displays are read there).
#ifndef BRIDGE_DISPLAY_LIST_H_
#define BRIDGE_DISPLAY_LIST_H_

#include <vector>

#include "include/cef_values.h"
#include "include/views/cef_display.h"

namespace client::browser::tavri {

CefRefPtr<CefListValue> BuildDisplayList(
    const std::vector<CefRefPtr<CefDisplay>>& displays);

}  // namespace client::browser::tavri

#endif  // BRIDGE_DISPLAY_LIST_H_
