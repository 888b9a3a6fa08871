// The arithmetic of a box layout, apart from any widget: where each child of
// a row or column goes, and how big the row or column wants to be.
//
// Threading: pure functions; any thread.
#ifndef PLATFORM_SRC_VIEWS_BOX_LAYOUT_MATH_H_
#define PLATFORM_SRC_VIEWS_BOX_LAYOUT_MATH_H_

#include <vector>

#include "include/cef_types_geometry.h"
#include "include/views/cef_box_layout.h"

namespace platform::views {

struct BoxChild {
  CefSize preferred;
  // What a flexible child may shrink to.
  CefSize minimum;
  int flex = 0;
};

// The bounds of each child inside |area| (same coordinates as |area|).
std::vector<CefRect> ComputeBoxLayout(const CefBoxLayoutSettings& settings,
                                      const CefRect& area,
                                      const std::vector<BoxChild>& children);

// The size the box wants: with |minimum|, flexible children count with their
// minimum main size instead of their preferred one.
CefSize ComputeBoxSize(const CefBoxLayoutSettings& settings,
                       const std::vector<BoxChild>& children,
                       bool minimum);

}  // namespace platform::views

#endif  // PLATFORM_SRC_VIEWS_BOX_LAYOUT_MATH_H_
