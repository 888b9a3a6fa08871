// A layout that puts a panel's children in one row (horizontal) or column.
//
// Along the main axis every child gets its preferred size; space left over
// goes to the children with a flex, in proportion to it (and a shortfall is
// taken from them the same way). Without flexible children the row is placed
// by |main_axis_alignment|. Across, children are stretched or aligned by
// |cross_axis_alignment|.
//
// Threading: UI thread only.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_BOX_LAYOUT_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_BOX_LAYOUT_H_

#include "include/cef_ref_ptr.h"
#include "include/cef_types_geometry.h"
#include "include/views/cef_layout.h"

class CefView;

enum cef_axis_alignment_t {
  CEF_AXIS_ALIGNMENT_START,
  CEF_AXIS_ALIGNMENT_CENTER,
  CEF_AXIS_ALIGNMENT_END,
  CEF_AXIS_ALIGNMENT_STRETCH,
};

struct CefBoxLayoutSettings {
  bool horizontal = false;
  // Space between the panel's edges and its children.
  CefInsets inside_border_insets;
  int between_child_spacing = 0;
  cef_axis_alignment_t main_axis_alignment = CEF_AXIS_ALIGNMENT_START;
  cef_axis_alignment_t cross_axis_alignment = CEF_AXIS_ALIGNMENT_STRETCH;
  // The panel's preferred cross size is at least this.
  int minimum_cross_axis_size = 0;
  // The flex of children without one of their own.
  int default_flex = 0;
};

class CefBoxLayout : public CefLayout {
 public:
  // |flex| 0 keeps the child at its preferred size; negative counts as 0.
  virtual void SetFlexForView(CefRefPtr<CefView> view, int flex) = 0;
  // Back to the default flex.
  virtual void ClearFlexForView(CefRefPtr<CefView> view) = 0;
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_BOX_LAYOUT_H_
