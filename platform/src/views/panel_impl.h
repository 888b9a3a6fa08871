// CefPanel: a view container with a layout.
//
// Threading: UI thread only.
#ifndef PLATFORM_SRC_VIEWS_PANEL_IMPL_H_
#define PLATFORM_SRC_VIEWS_PANEL_IMPL_H_

#include "include/views/cef_panel.h"
#include "src/views/panel_mixin.h"

namespace platform::views {

class PanelImpl : public PanelMixin<CefPanel> {
 public:
  explicit PanelImpl(CefRefPtr<CefPanelDelegate> delegate);
  PanelImpl(const PanelImpl&) = delete;
  PanelImpl& operator=(const PanelImpl&) = delete;

 private:
  ~PanelImpl() override = default;

  IMPLEMENT_REFCOUNTING(PanelImpl);
};

}  // namespace platform::views

#endif  // PLATFORM_SRC_VIEWS_PANEL_IMPL_H_
