// The state and behaviour every view shares, behind the CEF-shaped classes:
// its widget, delegate, place in the tree of views, and (for panels) the
// layout of its children.
//
// A view's widget is |widget()|; its children's widgets live in
// |container()|, a ViewContainer (the widget itself for panels, the content
// of the GtkWindow for windows, null for views without children). Allocations
// are all in the top-level window's coordinates (no view has a native window
// of its own), so bounds relative to a parent are differences of
// allocations.
//
// Threading: UI thread only.
#ifndef PLATFORM_SRC_VIEWS_VIEW_CORE_H_
#define PLATFORM_SRC_VIEWS_VIEW_CORE_H_

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_signal_connection.h"
#include "include/views/cef_box_layout.h"
#include "include/views/cef_view.h"
#include "include/views/cef_view_delegate.h"
#include "src/views/box_layout_impl.h"
#include "src/views/view_container.h"
#include "src/views/widget_style.h"

namespace platform::views {

class ViewCore;

// Implemented by every view class, to reach its core from a CefView.
class ViewCoreOwner {
 public:
  virtual ViewCore* core() = 0;

 protected:
  virtual ~ViewCoreOwner() = default;
};

class ViewCore : public ViewContainerClient {
 public:
  // |container| may be null or |widget| itself.
  ViewCore(CefView* owner,
           GRefPtr<GtkWidget> widget,
           GRefPtr<GtkWidget> container);
  ViewCore(const ViewCore&) = delete;
  ViewCore& operator=(const ViewCore&) = delete;
  ~ViewCore() override;

  // Null for views of another implementation (there are none) or null.
  static ViewCore* Of(CefView* view);

  CefView* owner() const { return owner_; }
  GtkWidget* widget() const { return widget_.get(); }
  GtkWidget* container() const { return container_.get(); }
  bool valid() const { return valid_; }
  void set_delegate(CefRefPtr<CefViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  CefViewDelegate* delegate() const { return delegate_.get(); }
  int id() const { return id_; }
  void set_id(int id) { id_ = id; }
  ViewCore* parent() const { return parent_; }
  // The root of a top-level window: set by the window for itself.
  void set_is_window(bool is_window) { is_window_ = is_window; }
  bool is_window() const { return is_window_; }
  const std::vector<CefRefPtr<CefView>>& children() const { return children_; }

  // The window root above (or at) this view; null outside a window.
  ViewCore* WindowRoot();
  ViewCore* FindById(int id);

  // Children of a panel.
  void AddChild(CefRefPtr<CefView> view, int index);
  void ReorderChild(CefRefPtr<CefView> view, int index);
  void RemoveChild(CefRefPtr<CefView> view);
  void RemoveAllChildren();

  CefRefPtr<BoxLayoutImpl> SetBoxLayout(const CefBoxLayoutSettings& settings);
  CefRefPtr<BoxLayoutImpl> box_layout() const { return box_layout_; }
  // Places the children now (when allocated) and asks for a new size.
  void Layout();
  void InvalidateLayout();

  // Geometry relative to the parent view.
  CefRect GetBounds();
  void SetBounds(const CefRect& bounds);
  // Position of this view's origin inside its window's content.
  std::optional<CefPoint> OriginInWindow();
  CefSize PreferredSize();
  CefSize MinimumSize();
  CefSize MaximumSize();
  // Bounds a label button keeps its preferred size within.
  void set_size_limits(const CefSize& minimum, const CefSize& maximum);

  void SetBackgroundColor(cef_color_t color);
  cef_color_t background_color() const { return background_color_; }

  // Tells the subtree's delegates that it joined or left a window.
  void NotifyWindowChanged(bool added);

  // ViewContainerClient:
  void MeasureContainer(CefSize* minimum, CefSize* natural) override;
  void LayoutContainer(const GtkAllocation& allocation) override;

 private:
  CefRefPtr<CefView> self() { return owner_; }
  CefSize IntrinsicSize(bool minimum);
  CefSize Clamp(CefSize size) const;
  std::vector<CefRefPtr<CefView>> VisibleChildren() const;
  void Detach(CefRefPtr<CefView> view);
  void ReportLayout();

  static void OnWidgetDestroy(GtkWidget* widget, gpointer self);
  static void OnSizeAllocate(GtkWidget* widget,
                             GdkRectangle* allocation,
                             gpointer self);

  CefView* const owner_;
  GRefPtr<GtkWidget> widget_;
  GRefPtr<GtkWidget> container_;
  CefRefPtr<CefViewDelegate> delegate_;
  bool valid_ = true;
  bool is_window_ = false;
  int id_ = 0;
  ViewCore* parent_ = nullptr;
  std::vector<CefRefPtr<CefView>> children_;
  CefRefPtr<BoxLayoutImpl> box_layout_;
  // Set by SetBounds; holds until the parent lays out at another size.
  std::optional<CefRect> manual_bounds_;
  CefSize manual_parent_size_;
  std::optional<CefRect> reported_bounds_;
  CefSize min_limit_;
  CefSize max_limit_;
  cef_color_t background_color_ = 0;
  std::unique_ptr<WidgetStyle> style_;
  std::vector<GSignalConnection> signals_;
};

}  // namespace platform::views

#endif  // PLATFORM_SRC_VIEWS_VIEW_CORE_H_
