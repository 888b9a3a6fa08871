/*
 * Keeps the flex numbers of one panel's children in a map keyed by raw child pointer, and asks the
 * panel for a new layout when a number is set or cleared. Once the panel pointer is null, setting
 * and clearing do nothing.
 */
#include "src/views/box_layout_impl.h"

#include <algorithm>

#include "include/base/thread_checks.h"
#include "src/views/view_core.h"

namespace platform::views {

BoxLayoutImpl::BoxLayoutImpl(ViewCore* panel,
                             const CefBoxLayoutSettings& settings)
    : panel_(panel), settings_(settings) {}

int BoxLayoutImpl::FlexOf(const ViewCore* child) const {
  REQUIRE_UI_THREAD();
  auto it = flex_.find(child);
  // A stored 0 is not the same as no entry: it overrides a positive default_flex.
  return std::max(0, it == flex_.end() ? settings_.default_flex : it->second);
}

void BoxLayoutImpl::SetFlexForView(CefRefPtr<CefView> view, int flex) {
  REQUIRE_UI_THREAD();
  ViewCore* child = ViewCore::Of(view.get());
  if (!panel_ || !child || child->parent() != panel_)
    return;
  flex_[child] = std::max(0, flex);
  panel_->InvalidateLayout();
}

void BoxLayoutImpl::ClearFlexForView(CefRefPtr<CefView> view) {
  REQUIRE_UI_THREAD();
  ViewCore* child = ViewCore::Of(view.get());
  if (!panel_ || !child)
    return;
  flex_.erase(child);
  panel_->InvalidateLayout();
}

}  // namespace platform::views
