// The window theme derived from the "background-color" switch: the
// background itself, a hover colour and the inverted background as text
// colour. Without a background colour nothing is applied.
//
// Threading: UI thread only, except DeriveColors (any thread).
#ifndef WINDOWS_VIEWS_STYLE_H_
#define WINDOWS_VIEWS_STYLE_H_

#include "include/cef_types_geometry.h"
#include "include/views/cef_window.h"

namespace client::views_style {

struct Colors {
  cef_color_t background = 0;
  cef_color_t hover = 0;
  cef_color_t text = 0;
};

// The theme for |background|: each of red, green and blue moves by 75
// towards the middle for the hover colour; the text is the opaque inverse.
Colors DeriveColors(cef_color_t background);

// True when the main context has a background colour.
bool IsSet();

// Applies the theme to |window| (its background); nothing without one.
void ApplyTo(CefRefPtr<CefWindow> window);

}  // namespace client::views_style

#endif  // WINDOWS_VIEWS_STYLE_H_
