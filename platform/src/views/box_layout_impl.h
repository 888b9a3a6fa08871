// CefBoxLayout of one panel: its settings and the flex of its children.
//
// Threading: UI thread only.
#ifndef PLATFORM_SRC_VIEWS_BOX_LAYOUT_IMPL_H_
#define PLATFORM_SRC_VIEWS_BOX_LAYOUT_IMPL_H_

#include <map>

#include "include/views/cef_box_layout.h"

#include "include/base/thread_checks.h"

namespace platform::views {

class ViewCore;

class BoxLayoutImpl : public CefBoxLayout {
 public:
  BoxLayoutImpl(ViewCore* panel, const CefBoxLayoutSettings& settings);
  BoxLayoutImpl(const BoxLayoutImpl&) = delete;
  BoxLayoutImpl& operator=(const BoxLayoutImpl&) = delete;

  const CefBoxLayoutSettings& settings() const { return settings_; }
  int FlexOf(const ViewCore* child) const;
  void Forget(const ViewCore* child) { flex_.erase(child); }
  // The panel replaced this layout or went away.
  void Invalidate() { panel_ = nullptr; }

  // CefLayout:
  CefRefPtr<CefBoxLayout> AsBoxLayout() override {
    REQUIRE_UI_THREAD();
    return this;
  }
  bool IsValid() override {
    REQUIRE_UI_THREAD();
    return panel_ != nullptr;
  }
  // CefBoxLayout:
  void SetFlexForView(CefRefPtr<CefView> view, int flex) override;
  void ClearFlexForView(CefRefPtr<CefView> view) override;

 private:
  ~BoxLayoutImpl() override = default;

  ViewCore* panel_;
  const CefBoxLayoutSettings settings_;
  std::map<const ViewCore*, int> flex_;

  IMPLEMENT_REFCOUNTING(BoxLayoutImpl);
};

}  // namespace platform::views

#endif  // PLATFORM_SRC_VIEWS_BOX_LAYOUT_IMPL_H_
