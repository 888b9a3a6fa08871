// CefPanel's methods for the panel classes (panels and windows).
//
// Threading: UI thread only.
#ifndef PLATFORM_SRC_VIEWS_PANEL_MIXIN_H_
#define PLATFORM_SRC_VIEWS_PANEL_MIXIN_H_

#include "include/base/thread_checks.h"
#include "include/views/cef_panel.h"
#include "src/views/box_layout_impl.h"
#include "src/views/view_mixin.h"

namespace platform::views {

// Stores nothing itself: children and layout live in the core. The "this->" is needed because
// core() comes from a base that depends on the template parameter.
template <class Interface>
class PanelMixin : public ViewMixin<Interface> {
 public:
  CefRefPtr<CefPanel> AsPanel() override {
    REQUIRE_UI_THREAD();
    return this;
  }
  // Null unless a derived class overrides it.
  CefRefPtr<CefWindow> AsWindow() override {
    REQUIRE_UI_THREAD();
    return nullptr;
  }

  // An earlier box layout is invalidated and replaced.
  CefRefPtr<CefBoxLayout> SetToBoxLayout(
      const CefBoxLayoutSettings& settings) override {
    REQUIRE_UI_THREAD();
    return this->core()->SetBoxLayout(settings).get();
  }
  // Null until SetToBoxLayout has been called.
  CefRefPtr<CefLayout> GetLayout() override {
    REQUIRE_UI_THREAD();
    return this->core()->box_layout().get();
  }
  void Layout() override {
    REQUIRE_UI_THREAD();
    this->core()->Layout();
  }
  void AddChildView(CefRefPtr<CefView> view) override {
    REQUIRE_UI_THREAD();
    // A negative index means the end of the list.
    this->core()->AddChild(view, -1);
  }
  // An index past the end appends: 9 in a panel with 2 children puts the view at 2.
  void AddChildViewAt(CefRefPtr<CefView> view, int index) override {
    REQUIRE_UI_THREAD();
    this->core()->AddChild(view, index);
  }
  void ReorderChildView(CefRefPtr<CefView> view, int index) override {
    REQUIRE_UI_THREAD();
    this->core()->ReorderChild(view, index);
  }
  // A view that is not a child of this panel is ignored.
  void RemoveChildView(CefRefPtr<CefView> view) override {
    REQUIRE_UI_THREAD();
    this->core()->RemoveChild(view);
  }
  void RemoveAllChildViews() override {
    REQUIRE_UI_THREAD();
    this->core()->RemoveAllChildren();
  }
  size_t GetChildViewCount() override {
    REQUIRE_UI_THREAD();
    return this->core()->children().size();
  }
  CefRefPtr<CefView> GetChildViewAt(int index) override {
    REQUIRE_UI_THREAD();
    const auto& children = this->core()->children();
    // Unlike in AddChildViewAt, the index is not clamped: with 2 children, both -1 and 2 give
    // null.
    if (index < 0 || static_cast<size_t>(index) >= children.size())
      return nullptr;
    return children[index];
  }

 protected:
  PanelMixin() = default;
  ~PanelMixin() override = default;
};

}  // namespace platform::views

#endif  // PLATFORM_SRC_VIEWS_PANEL_MIXIN_H_
