// CefView's methods for every view class, on top of the class's ViewCore.
// |Interface| is the CEF-shaped class being implemented (CefPanel,
// CefLabelButton, ...); a class changes a method by overriding it again.
//
// Threading: UI thread only.
#ifndef PLATFORM_SRC_VIEWS_VIEW_MIXIN_H_
#define PLATFORM_SRC_VIEWS_VIEW_MIXIN_H_

#include <gtk/gtk.h>

#include <memory>
#include <utility>

#include "include/base/thread_checks.h"
#include "include/views/cef_browser_view.h"
#include "include/views/cef_button.h"
#include "include/views/cef_window.h"
#include "src/views/view_core.h"

namespace platform::views {

// The window a view is in, as its CefWindow; null outside a window.
CefRefPtr<CefWindow> WindowOf(ViewCore* core);
// The origin of |window|'s content on the screen.
CefPoint WindowContentOrigin(CefRefPtr<CefWindow> window);

// Each public method checks the thread and then works through core_ without a null check, so the
// derived constructor has to run InitCore before any of them is called. Calls between the methods
// are virtual: a class that overrides SetBounds, for instance, also changes what SetSize and
// SetPosition do.
template <class Interface>
class ViewMixin : public Interface, public ViewCoreOwner {
 public:
  ViewCore* core() override { return core_.get(); }

  // The three As... methods answer null here, so a class that is one of these kinds has to
  // override the matching one.
  CefRefPtr<CefBrowserView> AsBrowserView() override {
    REQUIRE_UI_THREAD();
    return nullptr;
  }
  CefRefPtr<CefButton> AsButton() override {
    REQUIRE_UI_THREAD();
    return nullptr;
  }
  CefRefPtr<CefPanel> AsPanel() override {
    REQUIRE_UI_THREAD();
    return nullptr;
  }

  bool IsValid() override {
    REQUIRE_UI_THREAD();
    return core_->valid();
  }
  // A child of a panel counts as attached even while that panel is in no window; GetWindow tells
  // whether there is a window.
  bool IsAttached() override {
    REQUIRE_UI_THREAD();
    return core_->parent() != nullptr || core_->is_window();
  }
  // Compares cores, of which each view owns exactly one. A null view is never the same.
  bool IsSame(CefRefPtr<CefView> that) override {
    REQUIRE_UI_THREAD();
    return that && ViewCore::Of(that.get()) == core_.get();
  }
  CefRefPtr<CefViewDelegate> GetDelegate() override {
    REQUIRE_UI_THREAD();
    return core_->delegate();
  }
  CefRefPtr<CefWindow> GetWindow() override {
    REQUIRE_UI_THREAD();
    return WindowOf(core_.get());
  }
  int GetID() override {
    REQUIRE_UI_THREAD();
    return core_->id();
  }
  void SetID(int id) override {
    REQUIRE_UI_THREAD();
    core_->set_id(id);
  }
  CefRefPtr<CefView> GetParentView() override {
    REQUIRE_UI_THREAD();
    return core_->parent() ? core_->parent()->owner() : nullptr;
  }
  CefRefPtr<CefView> GetViewForID(int id) override {
    REQUIRE_UI_THREAD();
    ViewCore* found = core_->FindById(id);
    return found ? found->owner() : nullptr;
  }

  void SetBounds(const CefRect& bounds) override {
    REQUIRE_UI_THREAD();
    core_->SetBounds(bounds);
  }
  CefRect GetBounds() override {
    REQUIRE_UI_THREAD();
    return core_->GetBounds();
  }
  // The view's own origin is converted to the screen while the size stays as it is. Outside a
  // window nothing can be converted, and the bounds relative to the parent are returned instead.
  CefRect GetBoundsInScreen() override {
    REQUIRE_UI_THREAD();
    CefRect bounds = GetBounds();
    CefPoint origin;
    if (!ConvertPointToScreen(origin))
      return bounds;
    return CefRect(origin.x, origin.y, bounds.width, bounds.height);
  }
  // Keeps the position: bounds of (5, 6, 10, 10) with a new size of 30x40 become (5, 6, 30, 40).
  void SetSize(const CefSize& size) override {
    REQUIRE_UI_THREAD();
    const CefRect bounds = GetBounds();
    SetBounds(CefRect(bounds.x, bounds.y, size.width, size.height));
  }
  CefSize GetSize() override {
    REQUIRE_UI_THREAD();
    const CefRect bounds = GetBounds();
    return CefSize(bounds.width, bounds.height);
  }
  void SetPosition(const CefPoint& position) override {
    REQUIRE_UI_THREAD();
    const CefRect bounds = GetBounds();
    SetBounds(CefRect(position.x, position.y, bounds.width, bounds.height));
  }
  CefPoint GetPosition() override {
    REQUIRE_UI_THREAD();
    const CefRect bounds = GetBounds();
    return CefPoint(bounds.x, bounds.y);
  }
  CefSize GetPreferredSize() override {
    REQUIRE_UI_THREAD();
    return core_->PreferredSize();
  }
  void SizeToPreferredSize() override {
    REQUIRE_UI_THREAD();
    SetSize(GetPreferredSize());
  }
  CefSize GetMinimumSize() override {
    REQUIRE_UI_THREAD();
    return core_->MinimumSize();
  }
  CefSize GetMaximumSize() override {
    REQUIRE_UI_THREAD();
    return core_->MaximumSize();
  }
  // The parent goes first, because a change in this view can also move its siblings, which the
  // parent places.
  void InvalidateLayout() override {
    REQUIRE_UI_THREAD();
    if (core_->parent())
      core_->parent()->InvalidateLayout();
    core_->InvalidateLayout();
  }

  void SetVisible(bool visible) override {
    REQUIRE_UI_THREAD();
    if (!core_->valid())
      return;
    gtk_widget_set_visible(core_->widget(), visible);
    InvalidateLayout();
  }
  // Reads the widget's own flag only, so a view inside a hidden panel can still be visible here;
  // IsDrawn takes the ancestors into account.
  bool IsVisible() override {
    REQUIRE_UI_THREAD();
    return core_->valid() && gtk_widget_get_visible(core_->widget());
  }
  // Climbs through the parents' IsDrawn until a hidden view or the root ends it. A visible root
  // counts only when it is a window, so a visible button in a visible panel outside any window is
  // not drawn.
  bool IsDrawn() override {
    REQUIRE_UI_THREAD();
    if (!IsVisible())
      return false;
    ViewCore* parent = core_->parent();
    return parent ? parent->owner()->IsDrawn() : core_->is_window();
  }
  void SetEnabled(bool enabled) override {
    REQUIRE_UI_THREAD();
    if (core_->valid())
      gtk_widget_set_sensitive(core_->widget(), enabled);
  }
  // The widget's own flag again: an insensitive ancestor does not make this false.
  bool IsEnabled() override {
    REQUIRE_UI_THREAD();
    return core_->valid() && gtk_widget_get_sensitive(core_->widget());
  }
  void SetFocusable(bool focusable) override {
    REQUIRE_UI_THREAD();
    if (core_->valid())
      gtk_widget_set_can_focus(core_->widget(), focusable);
  }
  bool IsFocusable() override {
    REQUIRE_UI_THREAD();
    return core_->valid() && gtk_widget_get_can_focus(core_->widget());
  }
  void RequestFocus() override {
    REQUIRE_UI_THREAD();
    if (core_->valid())
      gtk_widget_grab_focus(core_->widget());
  }
  void SetBackgroundColor(cef_color_t color) override {
    REQUIRE_UI_THREAD();
    core_->SetBackgroundColor(color);
  }
  cef_color_t GetBackgroundColor() override {
    REQUIRE_UI_THREAD();
    return core_->background_color();
  }

  // With the view's origin at (10, 20) in the window, (3, 4) becomes (13, 24). On failure |point|
  // keeps its value, which holds for all four conversions.
  bool ConvertPointToWindow(CefPoint& point) override {
    REQUIRE_UI_THREAD();
    const std::optional<CefPoint> origin = core_->OriginInWindow();
    if (!origin)
      return false;
    point = CefPoint(point.x + origin->x, point.y + origin->y);
    return true;
  }
  bool ConvertPointFromWindow(CefPoint& point) override {
    REQUIRE_UI_THREAD();
    const std::optional<CefPoint> origin = core_->OriginInWindow();
    if (!origin)
      return false;
    point = CefPoint(point.x - origin->x, point.y - origin->y);
    return true;
  }
  // Goes by way of window coordinates, on a copy so that a failure leaves |point| alone. With the
  // content at (100, 50) on the screen, (13, 24) in the window becomes (113, 74).
  bool ConvertPointToScreen(CefPoint& point) override {
    REQUIRE_UI_THREAD();
    CefPoint in_window = point;
    if (!ConvertPointToWindow(in_window))
      return false;
    const CefPoint origin = WindowContentOrigin(GetWindow());
    point = CefPoint(in_window.x + origin.x, in_window.y + origin.y);
    return true;
  }
  // The origin is checked before anything else, so the window exists below and the result of
  // ConvertPointFromWindow needs no check.
  bool ConvertPointFromScreen(CefPoint& point) override {
    REQUIRE_UI_THREAD();
    if (!core_->OriginInWindow())
      return false;
    const CefPoint origin = WindowContentOrigin(GetWindow());
    CefPoint in_window(point.x - origin.x, point.y - origin.y);
    ConvertPointFromWindow(in_window);
    point = in_window;
    return true;
  }

 protected:
  // Leaves core_ null until InitCore, which needs the widgets the derived class supplies.
  ViewMixin() = default;
  ~ViewMixin() override = default;

  // Called once by the derived constructor.
  void InitCore(GRefPtr<GtkWidget> widget, GRefPtr<GtkWidget> container) {
    // The core keeps |this| as a plain pointer, not a reference: the view owns the core, and a
    // counted reference back would keep both alive forever.
    core_ = std::make_unique<ViewCore>(this, std::move(widget),
                                       std::move(container));
  }

 private:
  std::unique_ptr<ViewCore> core_;
};

}  // namespace platform::views

#endif  // PLATFORM_SRC_VIEWS_VIEW_MIXIN_H_
