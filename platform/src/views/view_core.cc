/*
 * Keeps a view's place in the view tree and works out its size and position. The child list sets
 * the order, the GTK container holds the matching widgets, and each child points back to its
 * parent. The container calls in as GTK measures and allocates: the visible children's sizes are
 * collected, a box layout or the full area gives each its rectangle, and changed bounds are then
 * reported to the delegate. Once GTK destroys the widget, a flag keeps later calls away from it.
 */
#include "src/views/view_core.h"

#include <algorithm>
#include <utility>

#include "src/views/box_layout_impl.h"
#include "src/views/box_layout_math.h"
#include "src/views/css_text.h"

namespace platform::views {
namespace {

// GTK starts widgets at 1x1, so a greater width shows that an allocation has happened even before
// realizing.
bool IsAllocated(GtkWidget* widget) {
  return gtk_widget_get_realized(widget) ||
         gtk_widget_get_allocated_width(widget) > 1;
}

CefRect AllocationOf(GtkWidget* widget) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  return CefRect(a.x, a.y, a.width, a.height);
}

}  // namespace

ViewCore::ViewCore(CefView* owner,
                   GRefPtr<GtkWidget> widget,
                   GRefPtr<GtkWidget> container)
    : owner_(owner),
      widget_(std::move(widget)),
      container_(std::move(container)) {
  if (container_)
    ViewContainerSetClient(container_.get(), this);
  signals_.push_back(GSignalConnection::Connect(
      widget_.get(), "destroy", G_CALLBACK(&ViewCore::OnWidgetDestroy), this));
  // GTK runs the container's own size_allocate before this handler, so the children are already
  // placed when the layout is reported.
  GtkWidget* laid_out = container_ ? container_.get() : widget_.get();
  signals_.push_back(GSignalConnection::Connect(
      laid_out, "size-allocate", G_CALLBACK(&ViewCore::OnSizeAllocate), this));
}

ViewCore::~ViewCore() {
  // Signals, layout and container all hold a pointer to this core and are cut off in turn.
  // Children may live on through other references, so their parent pointers are cleared as well.
  signals_.clear();
  if (box_layout_)
    box_layout_->Invalidate();
  if (container_)
    ViewContainerSetClient(container_.get(), nullptr);
  for (const CefRefPtr<CefView>& child : children_) {
    if (ViewCore* core = Of(child.get()))
      core->parent_ = nullptr;
  }
}

// static
ViewCore* ViewCore::Of(CefView* view) {
  // Null, and views not built on ViewCoreOwner, give null, which callers have to check.
  auto* owner = dynamic_cast<ViewCoreOwner*>(view);
  return owner ? owner->core() : nullptr;
}

// The nearest window at or above this core; null while the tree is not in a window.
ViewCore* ViewCore::WindowRoot() {
  ViewCore* core = this;
  while (core && !core->is_window_)
    core = core->parent_;
  return core;
}

// Searches depth first, so among duplicate ids this core wins over its descendants, and earlier
// children over later ones.
ViewCore* ViewCore::FindById(int id) {
  if (id_ == id)
    return this;
  for (const CefRefPtr<CefView>& child : children_) {
    ViewCore* core = Of(child.get());
    if (ViewCore* found = core ? core->FindById(id) : nullptr)
      return found;
  }
  return nullptr;
}

void ViewCore::AddChild(CefRefPtr<CefView> view, int index) {
  ViewCore* child = Of(view.get());
  if (!child || child == this || !container_ || child->is_window_)
    return;
  // A widget can have only one parent. A move within the same parent comes through here too, so
  // the index counts the list without the view.
  if (child->parent_)
    child->parent_->RemoveChild(view);
  // With 3 children, both -1 and 7 give place 3.
  const size_t at =
      index < 0 ? children_.size() : std::min<size_t>(index, children_.size());
  children_.insert(children_.begin() + at, view);
  child->parent_ = this;
  // Manual bounds were relative to the former parent. Clearing the reported ones makes the next
  // layout reach the delegate even if the numbers are equal.
  child->manual_bounds_.reset();
  child->reported_bounds_.reset();
  gtk_container_add(GTK_CONTAINER(container_.get()), child->widget());
  if (child->delegate_)
    child->delegate_->OnParentViewChanged(view, true, self());
  if (delegate_)
    delegate_->OnChildViewChanged(self(), true, view);
  // Outside a window nothing is said yet; the news travels down the tree once an ancestor is added
  // to one.
  if (WindowRoot())
    child->NotifyWindowChanged(true);
  InvalidateLayout();
}

void ViewCore::ReorderChild(CefRefPtr<CefView> view, int index) {
  auto it = std::find(children_.begin(), children_.end(), view);
  if (it == children_.end())
    return;
  // The index counts places after removal: moving A to 2 in A, B, C gives B, C, A. The GTK
  // container is left alone, since layout follows this list.
  children_.erase(it);
  const size_t at =
      index < 0 ? children_.size() : std::min<size_t>(index, children_.size());
  children_.insert(children_.begin() + at, view);
  InvalidateLayout();
}

void ViewCore::RemoveChild(CefRefPtr<CefView> view) {
  auto it = std::find(children_.begin(), children_.end(), view);
  if (it == children_.end())
    return;
  children_.erase(it);
  Detach(view);
  InvalidateLayout();
}

void ViewCore::RemoveAllChildren() {
  // The list is emptied before Detach calls the delegates, so changes they make to the children
  // cannot upset the loop.
  std::vector<CefRefPtr<CefView>> removed = std::move(children_);
  children_.clear();
  for (const CefRefPtr<CefView>& view : removed)
    Detach(view);
  InvalidateLayout();
}

void ViewCore::Detach(CefRefPtr<CefView> view) {
  ViewCore* child = Of(view.get());
  if (!child)
    return;
  const bool in_window = WindowRoot() != nullptr;
  child->parent_ = nullptr;
  if (box_layout_)
    box_layout_->Forget(child);
  // The core holds its own reference to the widget, which survives removal and can be added
  // elsewhere.
  if (child->valid_ && container_ && gtk_widget_get_parent(child->widget()))
    gtk_container_remove(GTK_CONTAINER(container_.get()), child->widget());
  if (in_window)
    child->NotifyWindowChanged(false);
  if (child->delegate_)
    child->delegate_->OnParentViewChanged(view, false, self());
  if (delegate_)
    delegate_->OnChildViewChanged(self(), false, view);
}

void ViewCore::NotifyWindowChanged(bool added) {
  // The delegate may drop this view or change its children, hence the extra reference and the
  // copied list.
  CefRefPtr<CefView> keep = self();
  if (delegate_)
    delegate_->OnWindowChanged(keep, added);
  const std::vector<CefRefPtr<CefView>> children = children_;
  for (const CefRefPtr<CefView>& child : children) {
    if (ViewCore* core = Of(child.get()))
      core->NotifyWindowChanged(added);
  }
}

CefRefPtr<BoxLayoutImpl> ViewCore::SetBoxLayout(
    const CefBoxLayoutSettings& settings) {
  // Callers may still hold the old layout, so it is told before its place is taken.
  if (box_layout_)
    box_layout_->Invalidate();
  box_layout_ = new BoxLayoutImpl(this, settings);
  InvalidateLayout();
  return box_layout_;
}

void ViewCore::Layout() {
  // An explicit layout takes back the positions given by SetBounds.
  for (const CefRefPtr<CefView>& child : children_) {
    if (ViewCore* core = Of(child.get()))
      core->manual_bounds_.reset();
  }
  if (container_ && valid_ && IsAllocated(container_.get())) {
    GtkAllocation allocation;
    gtk_widget_get_allocation(container_.get(), &allocation);
    LayoutContainer(allocation);
  }
  InvalidateLayout();
}

void ViewCore::InvalidateLayout() {
  if (valid_)
    gtk_widget_queue_resize(container_ ? container_.get() : widget_.get());
}

CefRect ViewCore::GetBounds() {
  // Bounds just set are returned at once, before GTK has allocated them.
  if (manual_bounds_)
    return *manual_bounds_;
  if (!valid_ || !parent_ || !IsAllocated(widget_.get()))
    return CefRect();
  const CefRect own = AllocationOf(widget_.get());
  const CefRect base = AllocationOf(parent_->container());
  // Both allocations are in the same coordinates, so the parent's corner is subtracted: 130 in a
  // parent at 100 gives 30.
  return CefRect(own.x - base.x, own.y - base.y, own.width, own.height);
}

void ViewCore::SetBounds(const CefRect& bounds) {
  manual_bounds_ = bounds;
  if (parent_ && parent_->container()) {
    const CefRect base = AllocationOf(parent_->container());
    // LayoutContainer honours the manual bounds only while the parent keeps this size.
    manual_parent_size_ = CefSize(base.width, base.height);
    gtk_widget_queue_allocate(parent_->container());
  }
}

// No value outside a window or after the widget is destroyed; the window itself is at 0,0.
std::optional<CefPoint> ViewCore::OriginInWindow() {
  ViewCore* root = WindowRoot();
  if (!root || !valid_)
    return std::nullopt;
  if (root == this)
    return CefPoint();
  const CefRect own = AllocationOf(widget_.get());
  const CefRect base = AllocationOf(root->container());
  return CefPoint(own.x - base.x, own.y - base.y);
}

CefSize ViewCore::Clamp(CefSize size) const {
  if (!min_limit_.IsEmpty()) {
    size.width = std::max(size.width, min_limit_.width);
    size.height = std::max(size.height, min_limit_.height);
  }
  // Applied last, so the maximum wins over a larger minimum: limits of 200 and 100 give 100. An
  // empty limit is no limit.
  if (!max_limit_.IsEmpty()) {
    size.width = std::min(size.width, max_limit_.width);
    size.height = std::min(size.height, max_limit_.height);
  }
  return size;
}

CefSize ViewCore::IntrinsicSize(bool minimum) {
  if (!valid_)
    return CefSize();
  GtkRequisition min;
  GtkRequisition nat;
  gtk_widget_get_preferred_size(widget_.get(), &min, &nat);
  return minimum ? CefSize(min.width, min.height)
                 : CefSize(nat.width, nat.height);
}

CefSize ViewCore::PreferredSize() {
  if (delegate_) {
    const CefSize size = delegate_->GetPreferredSize(self());
    // The delegate's size is taken as it is; only the widget's own size is clamped.
    if (!size.IsEmpty())
      return size;
  }
  return Clamp(IntrinsicSize(false));
}

CefSize ViewCore::MinimumSize() {
  if (delegate_) {
    const CefSize size = delegate_->GetMinimumSize(self());
    if (!size.IsEmpty())
      return size;
  }
  // A set limit replaces the widget's own minimum, even when it is smaller.
  return min_limit_.IsEmpty() ? IntrinsicSize(true) : min_limit_;
}

CefSize ViewCore::MaximumSize() {
  if (delegate_) {
    const CefSize size = delegate_->GetMaximumSize(self());
    if (!size.IsEmpty())
      return size;
  }
  return max_limit_;
}

void ViewCore::set_size_limits(const CefSize& minimum, const CefSize& maximum) {
  min_limit_ = minimum;
  max_limit_ = maximum;
  InvalidateLayout();
}

void ViewCore::SetBackgroundColor(cef_color_t color) {
  background_color_ = color;
  // Made on the first colour and reused, on the container if there is one.
  if (!style_)
    style_ = std::make_unique<WidgetStyle>(container_ ? container_.get()
                                                      : widget_.get());
  style_->Set("background-color: " + ColorToCss(color) + ";");
  if (valid_)
    gtk_widget_queue_draw(widget_.get());
}

std::vector<CefRefPtr<CefView>> ViewCore::VisibleChildren() const {
  std::vector<CefRefPtr<CefView>> visible;
  for (const CefRefPtr<CefView>& child : children_) {
    ViewCore* core = Of(child.get());
    if (core && core->valid_ && gtk_widget_get_visible(core->widget()))
      visible.push_back(child);
  }
  return visible;
}

void ViewCore::MeasureContainer(CefSize* minimum, CefSize* natural) {
  std::vector<BoxChild> boxes;
  for (const CefRefPtr<CefView>& child : VisibleChildren()) {
    ViewCore* core = Of(child.get());
    // The flex of 1 is a filler, as only the sizes are read without a box layout.
    boxes.push_back(BoxChild{core->PreferredSize(), core->MinimumSize(),
                             box_layout_ ? box_layout_->FlexOf(core) : 1});
  }
  if (box_layout_) {
    *natural = ComputeBoxSize(box_layout_->settings(), boxes, false);
    *minimum = ComputeBoxSize(box_layout_->settings(), boxes, true);
    return;
  }
  // Without a box layout each child fills the panel.
  for (const BoxChild& box : boxes) {
    // Grows from the zero sizes that the container passes in.
    natural->width = std::max(natural->width, box.preferred.width);
    natural->height = std::max(natural->height, box.preferred.height);
    minimum->width = std::max(minimum->width, box.minimum.width);
    minimum->height = std::max(minimum->height, box.minimum.height);
  }
}

void ViewCore::LayoutContainer(const GtkAllocation& allocation) {
  const CefRect area(allocation.x, allocation.y, allocation.width,
                     allocation.height);
  const std::vector<CefRefPtr<CefView>> visible = VisibleChildren();
  // Shares the order of |visible|, so the same index means the same child in both.
  std::vector<CefRect> placed(visible.size(), area);
  if (box_layout_) {
    std::vector<BoxChild> boxes;
    for (const CefRefPtr<CefView>& child : visible) {
      ViewCore* core = Of(child.get());
      boxes.push_back(BoxChild{core->PreferredSize(), core->MinimumSize(),
                               box_layout_->FlexOf(core)});
    }
    placed = ComputeBoxLayout(box_layout_->settings(), area, boxes);
  }
  for (size_t i = 0; i < visible.size(); ++i) {
    ViewCore* core = Of(visible[i].get());
    CefRect rect = placed[i];
    // Manual bounds are relative to the parent: 5,5 in an area at 10,20 becomes 15,25.
    if (core->manual_bounds_ &&
        core->manual_parent_size_ == CefSize(area.width, area.height)) {
      rect = CefRect(area.x + core->manual_bounds_->x,
                     area.y + core->manual_bounds_->y,
                     core->manual_bounds_->width, core->manual_bounds_->height);
    } else {
      // Dropped for good: returning to the old size does not bring them back.
      core->manual_bounds_.reset();
    }
    // A child squeezed to nothing still gets one pixel each way: 0x-4 becomes 1x1.
    GtkAllocation child{rect.x, rect.y, std::max(1, rect.width),
                        std::max(1, rect.height)};
    gtk_widget_size_allocate(core->widget(), &child);
  }
}

void ViewCore::ReportLayout() {
  if (!delegate_)
    return;
  const CefRect bounds =
      is_window_ ? CefRect(0, 0, gtk_widget_get_allocated_width(container()),
                           gtk_widget_get_allocated_height(container()))
                 : GetBounds();
  if (reported_bounds_ == bounds)
    return;
  // Stored before the call, so a layout started by the delegate with equal bounds is not reported
  // again.
  reported_bounds_ = bounds;
  delegate_->OnLayoutChanged(self(), bounds);
}

// static
void ViewCore::OnWidgetDestroy(GtkWidget*, gpointer self) {
  // The reference in widget_ keeps the object's memory, but a destroyed widget must not be laid
  // out or measured.
  static_cast<ViewCore*>(self)->valid_ = false;
}

// static
void ViewCore::OnSizeAllocate(GtkWidget*, GdkRectangle*, gpointer self) {
  static_cast<ViewCore*>(self)->ReportLayout();
}

}  // namespace platform::views
