/*
 * Turns box settings, an area and child sizes into rectangles by working on a main and a cross
 * axis, so rows and columns share the same code and only the last step maps back to x and y.
 * Placement insets the area, settles the main sizes by flex, then walks the children from a
 * leading offset. Measuring sums main sizes and spacing, takes the largest cross size, and adds
 * the insets outside.
 */
#include "src/views/box_layout_math.h"

#include <algorithm>

namespace platform::views {
namespace {

int MainOf(const CefBoxLayoutSettings& s, const CefSize& size) {
  return s.horizontal ? size.width : size.height;
}

int CrossOf(const CefBoxLayoutSettings& s, const CefSize& size) {
  return s.horizontal ? size.height : size.width;
}

CefRect Inset(const CefRect& area, const CefInsets& insets) {
  // An area smaller than its insets ends up with size 0 rather than a negative one.
  return CefRect(area.x + insets.left, area.y + insets.top,
                 std::max(0, area.width - insets.left - insets.right),
                 std::max(0, area.height - insets.top - insets.bottom));
}

// Main-axis sizes after handing out (or taking back) the difference
// between the space and the preferred total, in proportion to flex.
std::vector<int> FlexMainSizes(const CefBoxLayoutSettings& s,
                               const std::vector<BoxChild>& children,
                               int space) {
  std::vector<int> sizes;
  int total = 0;
  int total_flex = 0;
  for (const BoxChild& child : children) {
    sizes.push_back(MainOf(s, child.preferred));
    total += sizes.back();
    total_flex += std::max(0, child.flex);
  }
  const int spacing =
      children.empty() ? 0
                       : s.between_child_spacing * (int(children.size()) - 1);
  const int delta = space - total - spacing;
  // Without flex the preferred sizes stand, even when they overflow the space; returning here also
  // keeps a zero total_flex out of the division below.
  if (total_flex == 0 || delta == 0)
    return sizes;
  int handed = 0;
  int flex_seen = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    const int flex = std::max(0, children[i].flex);
    if (flex == 0)
      continue;
    // With a delta of 10 and three children of flex 1, the running totals 3, 6 and 10 give shares
    // of 3, 3 and 4. A negative delta shrinks the children the same way.
    flex_seen += flex;
    // Cumulative rounding, so the shares add up to |delta| exactly.
    const int share = delta * flex_seen / total_flex - handed;
    handed += share;
    // The minimum applies after the share has been counted, so what a clamped child does not give
    // up is not passed on to the others, and the sizes can then add up to more than the space.
    sizes[i] = std::max(MainOf(s, children[i].minimum), sizes[i] + share);
  }
  return sizes;
}

int LeadingOffset(cef_axis_alignment_t alignment, int free_space) {
  // Overflowing content starts at the leading edge whatever the alignment. With 15 free, centre
  // gives 7 and end gives 15.
  if (free_space <= 0)
    return 0;
  switch (alignment) {
    case CEF_AXIS_ALIGNMENT_CENTER:
      return free_space / 2;
    case CEF_AXIS_ALIGNMENT_END:
      return free_space;
    default:
      return 0;
  }
}

}  // namespace

std::vector<CefRect> ComputeBoxLayout(const CefBoxLayoutSettings& settings,
                                      const CefRect& area,
                                      const std::vector<BoxChild>& children) {
  const CefRect inner = Inset(area, settings.inside_border_insets);
  const int main_space = settings.horizontal ? inner.width : inner.height;
  const int cross_space = settings.horizontal ? inner.height : inner.width;
  const std::vector<int> sizes = FlexMainSizes(settings, children, main_space);
  int used = 0;
  for (int size : sizes)
    used += size;
  if (!children.empty())
    used += settings.between_child_spacing * (int(children.size()) - 1);
  int main = LeadingOffset(settings.main_axis_alignment, main_space - used);
  std::vector<CefRect> bounds;
  for (size_t i = 0; i < children.size(); ++i) {
    int cross_size = cross_space;
    int cross = 0;
    // Stretch takes the whole cross space at offset 0; other alignments keep the preferred cross
    // size, cut to the space there is.
    if (settings.cross_axis_alignment != CEF_AXIS_ALIGNMENT_STRETCH) {
      cross_size =
          std::min(cross_space, CrossOf(settings, children[i].preferred));
      cross = LeadingOffset(settings.cross_axis_alignment,
                            cross_space - cross_size);
    }
    if (settings.horizontal) {
      bounds.emplace_back(inner.x + main, inner.y + cross, sizes[i],
                          cross_size);
    } else {
      bounds.emplace_back(inner.x + cross, inner.y + main, cross_size,
                          sizes[i]);
    }
    main += sizes[i] + settings.between_child_spacing;
  }
  return bounds;
}

CefSize ComputeBoxSize(const CefBoxLayoutSettings& settings,
                       const std::vector<BoxChild>& children,
                       bool minimum) {
  int main = 0;
  int cross = settings.minimum_cross_axis_size;
  for (const BoxChild& child : children) {
    // Only the main size of a flexible child shrinks; its cross size is still taken from the
    // preferred one.
    const bool shrinks = minimum && child.flex > 0;
    main += MainOf(settings, shrinks ? child.minimum : child.preferred);
    cross = std::max(cross, CrossOf(settings, child.preferred));
  }
  if (!children.empty())
    main += settings.between_child_spacing * (int(children.size()) - 1);
  const CefInsets& in = settings.inside_border_insets;
  if (settings.horizontal)
    return CefSize(main + in.left + in.right, cross + in.top + in.bottom);
  return CefSize(cross + in.left + in.right, main + in.top + in.bottom);
}

}  // namespace platform::views
